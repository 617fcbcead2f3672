// The settings dialog: the processing options that the batch run reads
// while the program runs, and the file-manager entry. There is no OK or
// Cancel: every change takes effect at once.
#pragma once

#include <string>

#include "batch/batch_settings.h"
#include "platform/controls.h"
#include "platform/desktop.h"

namespace kelvo {

// What the settings dialog needs of the main window.
class SettingsDialogOwner {
 public:
  virtual ~SettingsDialogOwner() = default;
  // The folder of Settings.ini, the one report file's folder when none is
  // set, and the program's folder (for the file-manager entry).
  virtual std::string SettingsFileFolder() const = 0;
  virtual std::string DefaultReportFolder() const = 0;
  virtual std::string ProgramFileFolder() const = 0;
  // "Synchronize columns width" changed.
  virtual void SynchronizeColumns(bool on) = 0;
};

class TfmSettings {
 public:
  static constexpr const char* kCaption = "Settings";
  static constexpr int kClientWidth = 453;
  static constexpr int kClientHeight = 190;

  // applicationsFolder: where the file-manager entry is written.
  TfmSettings(Desktop& desktop, SettingsDialogOwner& main, std::string applicationsFolder);
  TfmSettings(const TfmSettings&) = delete;
  TfmSettings& operator=(const TfmSettings&) = delete;

  Panel window;            // visible while the dialog is shown
  CheckBox chbSound;       // "Beep when done"
  CheckBox chbSynhronize;  // "Synchronize columns width"
  CheckBox chbCTDB;        // "Check CTDB too"
  CheckBox chbSkipRecent;  // "Skip albums checked within" ...
  TextBox edSkipDays;      // ... so many days
  RadioGroup rgPlaceLog;   // "Save result in...": 0 album folder, 1 user folder
  TextBox LogDirName;      // the user folder for one report file
  Label Label1;
  Button btAddReg, btDelReg, btClose;

  // The main window, whose column layout the dialog steers.
  SettingsDialogOwner& fmMain;

  // Loads the controls from Settings.ini, and saves them there.
  void FormCreate();
  void FormDestroy();
  void btCloseClick();
  void chbSynhronizeClick();
  // The folder box's browse button.
  void LogDirNameButtonClick();
  void btAddRegClick();
  void btDelRegClick();

  // The dialog's part of the batch's settings: the tones, where the reports
  // go, the second database and which added rows stay unticked. Days that
  // are no number from 1 to kMaxSkipDays leave the setting off.
  void ApplyTo(BatchSettings& settings) const;
  void Show(const BatchSettings& settings);

  const std::string& ApplicationsFolder() const { return applicationsFolder_; }

 private:
  Desktop& desktop_;
  std::string applicationsFolder_;
};

}  // namespace kelvo
