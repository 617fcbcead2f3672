/*
 * Connects the settings dialog's controls to Settings.ini and to the file-manager entry. The
 * constructor sets captions, hints and starting values; FormCreate then loads the batch settings
 * and the column option from the file into the controls. FormDestroy collects the controls into a
 * BatchSettings through ApplyTo and writes that with WriteBatchSettings. The two entry buttons add
 * or remove the desktop entry in the applications folder given at construction and report the
 * outcome through Desktop.
 */
#include "settings/settings_dialog.h"

#include <charconv>
#include <stdexcept>

#include "settings/desktop_entry.h"
#include "settings/settings_file.h"

namespace kelvo {

namespace {

// What the days box offers while the setting is off.
constexpr int kDefaultSkipDays = 30;

}  // namespace

TfmSettings::TfmSettings(Desktop& desktop, SettingsDialogOwner& main, std::string applicationsFolder)
    : fmMain(main), desktop_(desktop), applicationsFolder_(std::move(applicationsFolder)) {
  window.SetVisible(false);
  window.SetWidth(kClientWidth);
  window.SetHeight(kClientHeight);
  chbSound.SetCaption("Beep when done");
  // These checked states are what the boxes show until FormCreate reads the file.
  chbSound.SetCheckedQuietly(true);
  chbSynhronize.SetCaption("Synchronize columns width");
  chbSynhronize.SetCheckedQuietly(true);
  chbSynhronize.onClick = [this] { chbSynhronizeClick(); };
  chbCTDB.SetCaption("Check CTDB too");
  chbCTDB.SetHint("Ask the second database of CD rip checksums (CTDB) as well as AccurateRip");
  chbCTDB.SetCheckedQuietly(true);
  chbSkipRecent.SetCaption("Skip albums checked within");
  chbSkipRecent.SetHint(
      "Leave rows unticked when added for albums checked within so many days whose images are unchanged");
  edSkipDays.SetText(std::to_string(kDefaultSkipDays));
  rgPlaceLog.SetCaption("Save result in...");
  rgPlaceLog.items = {"...album folder (for each album)", "...user folder (for all albums)"};
  rgPlaceLog.SetItemIndex(0);
  Label1.SetCaption("Integrate in file manager");
  btAddReg.SetHint("Add");
  btDelReg.SetHint("Remove");
  btClose.SetHint("Close window");
}

// The box's click handler runs when the stored value changes it, which
// hands the value on to the main window.
void TfmSettings::FormCreate() {
  IniFile ini(SettingsPath(fmMain.SettingsFileFolder()));
  BatchSettings defaults;
  // The owner's report folder is the fallback when DirForLog is missing; the other fallbacks come
  // from BatchSettings itself.
  defaults.reportFolder = fmMain.DefaultReportFolder();
  Show(ReadBatchSettings(ini, defaults));
  chbSynhronize.SetChecked(ini.ReadBool(kMainFormSection, "GridSynhronize", true));
}

// Throws EIniFileException at the first key that cannot be written.
void TfmSettings::FormDestroy() {
  IniFile ini(SettingsPath(fmMain.SettingsFileFolder()));
  BatchSettings settings;
  // Fields that ApplyTo leaves alone keep BatchSettings' defaults, and since WriteBatchSettings
  // skips idle, IdleMode in the file is left as it is.
  ApplyTo(settings);
  WriteBatchSettings(ini, settings);
  ini.WriteBool(kMainFormSection, "GridSynhronize", chbSynhronize.Checked());
  // Each write has already replaced the file; this makes those writes durable.
  ini.UpdateFile();
}

void TfmSettings::ApplyTo(BatchSettings& settings) const {
  settings.sound = chbSound.Checked();
  settings.reportMode = rgPlaceLog.ItemIndex();
  settings.reportFolder = LogDirName.Text();
  settings.ctdb = chbCTDB.Checked();
  int days = 0;
  auto [end, error] =
      std::from_chars(edSkipDays.Text().data(), edSkipDays.Text().data() + edSkipDays.Text().size(), days);
  // The whole text must be a plain decimal number: "30" passes, while " 30" fails because
  // from_chars skips no blanks, and "30d" fails because end stops short.
  bool number = error == std::errc() && end == edSkipDays.Text().data() + edSkipDays.Text().size();
  // A ticked box with "0", "10000" or a word gives 0, the same as an unticked box.
  settings.skipCheckedWithinDays = chbSkipRecent.Checked() && number && days >= 1 && days <= kMaxSkipDays ? days : 0;
}

void TfmSettings::Show(const BatchSettings& settings) {
  chbSound.SetChecked(settings.sound);
  rgPlaceLog.SetItemIndex(settings.reportMode);
  LogDirName.SetText(settings.reportFolder);
  chbCTDB.SetChecked(settings.ctdb);
  chbSkipRecent.SetChecked(settings.skipCheckedWithinDays > 0);
  // With the setting off, the box keeps its text (30 from the constructor), so ticking the box
  // later offers that number.
  if (settings.skipCheckedWithinDays > 0) edSkipDays.SetText(std::to_string(settings.skipCheckedWithinDays));
}

void TfmSettings::btCloseClick() { window.SetVisible(false); }

// Unchecking leaves the columns as they are; checking makes column 1 fill
// the grid at once.
void TfmSettings::chbSynhronizeClick() { fmMain.SynchronizeColumns(chbSynhronize.Checked()); }

void TfmSettings::LogDirNameButtonClick() {
  // Browsing starts at the current text, and a browse that yields no folder leaves the text as it
  // was.
  if (auto folder = desktop_.BrowseForFolder(LogDirName.Text())) LogDirName.SetText(*folder);
}

void TfmSettings::btAddRegClick() {
  try {
    AddDesktopEntry(applicationsFolder_, fmMain.ProgramFileFolder());
  } catch (const std::runtime_error& error) {
    // AddDesktopEntry reports a failed write as std::runtime_error; its message is shown and the
    // success message is skipped.
    desktop_.ShowError(error.what());
    return;
  }
  desktop_.MessageBox("Added to the file manager!", "Message", MessageIcon::kInformation);
}

// The message comes whether or not there was an entry to remove.
void TfmSettings::btDelRegClick() {
  RemoveDesktopEntry(applicationsFolder_);
  desktop_.MessageBox("Removed from the file manager!", "Message", MessageIcon::kInformation);
}

}  // namespace kelvo
