// The settings dialog: the processing options that the batch run reads
// while the program runs, and the file-manager entry. There is no OK or
// Cancel: every change takes effect at once.
#pragma once

#include <string>

#include "platform/controls.h"
#include "platform/desktop.h"

namespace kelvo {

class TfmMain;

class TfmSettings {
 public:
  static constexpr const char* kCaption = "Settings";
  static constexpr int kClientWidth = 453;
  static constexpr int kClientHeight = 190;

  // applicationsFolder: where the file-manager entry is written.
  TfmSettings(Desktop& desktop, TfmMain& main, std::string applicationsFolder);
  TfmSettings(const TfmSettings&) = delete;
  TfmSettings& operator=(const TfmSettings&) = delete;

  Panel window;            // visible while the dialog is shown
  CheckBox chbSound;       // "Beep when done"
  CheckBox chbSynhronize;  // "Synchronize columns width"
  RadioGroup rgPlaceLog;   // "Save result in...": 0 album folder, 1 user folder
  TextBox LogDirName;      // the user folder for one report file
  Label Label1;
  Button btAddReg, btDelReg, btClose;

  // The main window, whose column layout the dialog steers.
  TfmMain& fmMain;

  void FormCreate();
  void FormDestroy();
  void btCloseClick();
  void chbSynhronizeClick();
  // The folder box's browse button.
  void LogDirNameButtonClick();
  void btAddRegClick();
  void btDelRegClick();

  const std::string& ApplicationsFolder() const { return applicationsFolder_; }

 private:
  Desktop& desktop_;
  std::string applicationsFolder_;
};

}  // namespace kelvo
