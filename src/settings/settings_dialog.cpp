#include "settings/settings_dialog.h"

namespace kelvo {

TfmSettings::TfmSettings() {
  chbSound.SetCaption("Beep when done");
  chbSound.SetCheckedQuietly(true);
  chbSynhronize.SetCaption("Synchronize columns width");
  chbSynhronize.SetCheckedQuietly(true);
  rgPlaceLog.SetCaption("Save result in...");
  rgPlaceLog.items = {"...album folder (for each album)", "...user folder (for all albums)"};
  rgPlaceLog.SetItemIndex(0);
  Label1.SetCaption("Integrate in Windows explorer");
  btAddReg.SetHint("Add");
  btDelReg.SetHint("Remove");
  btClose.SetHint("Close window");
}

}  // namespace kelvo
