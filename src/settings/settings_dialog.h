// The settings dialog: the processing options that the batch run reads
// while the program runs, and the file-manager entry.
#pragma once

#include "platform/controls.h"

namespace kelvo {

class TfmSettings {
 public:
  static constexpr const char* kCaption = "Settings";

  TfmSettings();
  TfmSettings(const TfmSettings&) = delete;
  TfmSettings& operator=(const TfmSettings&) = delete;

  CheckBox chbSound;       // "Beep when done"
  CheckBox chbSynhronize;  // "Synchronize columns width"
  RadioGroup rgPlaceLog;   // "Save result in...": 0 album folder, 1 user folder
  TextBox LogDirName;      // the user folder for one report file
  Label Label1;
  Button btAddReg, btDelReg, btClose;
};

}  // namespace kelvo
