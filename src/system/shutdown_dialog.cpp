#include "system/shutdown_dialog.h"

namespace kelvo {

TfmShutDown::TfmShutDown() {
  Label2.SetCaption("Attention!");
  Label1.SetCaption("All processes done. You computer wil be shutdown.");
  btOK.SetCaption("OK");
  btCancel.SetCaption("Cancel");
  Timer.SetIntervalMs(1000);
}

}  // namespace kelvo
