// The countdown dialog shown before the computer is shut down after a batch.
// It gives the user SecondsLeft seconds to cancel; OK, or the count running
// out, ends it with the result OK, anything else with Cancel.
#pragma once

#include <functional>

#include "platform/controls.h"
#include "platform/desktop.h"

namespace kelvo {

class TfmShutDown {
 public:
  static constexpr const char* kCaption = "Завершение работы";
  static constexpr int kClientWidth = 309;
  static constexpr int kClientHeight = 75;

  TfmShutDown();
  TfmShutDown(const TfmShutDown&) = delete;
  TfmShutDown& operator=(const TfmShutDown&) = delete;

  Label Label2;  // "Attention!"
  Label Label1;
  Button btOK, btCancel;
  ::kelvo::Timer Timer;
  int SecondsLeft = 0;

  // Handlers.
  void TimerTimer();
  void btOKClick();
  void btCancelClick();
  // The title bar's close button: Cancel.
  void FormClose();

  // A modal run begins: no result yet.
  void BeginModal() { result_ = ModalResult::kNone; }
  // The result of the last modal run; None while it runs.
  ModalResult Result() const { return result_; }
  // The view ends its modal run when the dialog sets a result.
  std::function<void()> onCloseRequested;

 private:
  void Close(ModalResult result);

  ModalResult result_ = ModalResult::kNone;
};

}  // namespace kelvo
