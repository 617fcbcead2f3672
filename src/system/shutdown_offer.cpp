/*
 * Runs the countdown dialog modally. On OK it asks the desktop to shut down and close; otherwise
 * it unchecks the shutdown box.
 */
#include "system/shutdown_offer.h"

namespace kelvo {

namespace {

constexpr int kCountdownSeconds = 60;

}  // namespace

bool OfferShutdown(TfmShutDown& dialog, Desktop& desktop) {
  dialog.SecondsLeft = kCountdownSeconds;
  dialog.Timer.SetEnabled(true);
  bool ok = desktop.ShowModal(ModalWindow::kShutDown) == ModalResult::kOk;
  // Stopping the timer here keeps a dialog that ShowModal never displayed from counting down
  // later.
  dialog.Timer.SetEnabled(false);  // also when no view ran the dialog
  return ok;
}

void ShutdownAfterBatch(CheckBox& shutDownBox, TfmShutDown& dialog, Desktop& desktop) {
  if (!shutDownBox.Checked()) return;
  if (OfferShutdown(dialog, desktop)) {
    desktop.ShutdownComputer();
    desktop.CloseMainWindow();
  } else {
    shutDownBox.SetChecked(false);
  }
}

}  // namespace kelvo
