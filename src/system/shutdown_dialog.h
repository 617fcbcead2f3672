// The countdown dialog shown before the computer is shut down after a batch.
#pragma once

#include "platform/controls.h"

namespace kelvo {

class TfmShutDown {
 public:
  static constexpr const char* kCaption = "Завершение работы";

  TfmShutDown();
  TfmShutDown(const TfmShutDown&) = delete;
  TfmShutDown& operator=(const TfmShutDown&) = delete;

  Label Label2;  // "Attention!"
  Label Label1;
  Button btOK, btCancel;
  ::kelvo::Timer Timer;
  int SecondsLeft = 0;
};

}  // namespace kelvo
