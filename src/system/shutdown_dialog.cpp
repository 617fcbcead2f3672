#include "system/shutdown_dialog.h"

#include <string>

namespace kelvo {

TfmShutDown::TfmShutDown() {
  Label2.SetCaption("Attention!");
  Label1.SetCaption("All processes done. You computer wil be shutdown.");
  btOK.SetCaption("OK");
  btCancel.SetCaption("Cancel");
  Timer.SetIntervalMs(1000);
  Timer.onTimer = [this] { TimerTimer(); };
}

// Once a second: at 0 the dialog closes with OK. The caption is written after
// that check, so "OK (0)" is set as the dialog closes and the next showing
// starts with the last count on the button until its first tick.
void TfmShutDown::TimerTimer() {
  if (SecondsLeft == 0) btOKClick();
  btOK.SetCaption("OK (" + std::to_string(SecondsLeft) + ")");
  --SecondsLeft;
}

void TfmShutDown::btOKClick() {
  Timer.SetEnabled(false);
  Close(ModalResult::kOk);
}

void TfmShutDown::btCancelClick() {
  Timer.SetEnabled(false);
  Close(ModalResult::kCancel);
}

// The count stops with the dialog, so a hidden dialog never ticks on.
void TfmShutDown::FormClose() { btCancelClick(); }

void TfmShutDown::Close(ModalResult result) {
  result_ = result;
  if (onCloseRequested) onCloseRequested();
}

}  // namespace kelvo
