#include "settings/settings_dialog.h"

#include <stdexcept>

#include "joblist/main_window.h"
#include "settings/desktop_entry.h"
#include "settings/settings_file.h"

namespace kelvo {

TfmSettings::TfmSettings(Desktop& desktop, TfmMain& main, std::string applicationsFolder)
    : fmMain(main), desktop_(desktop), applicationsFolder_(std::move(applicationsFolder)) {
  window.SetVisible(false);
  window.SetWidth(kClientWidth);
  window.SetHeight(kClientHeight);
  chbSound.SetCaption("Beep when done");
  chbSound.SetCheckedQuietly(true);
  chbSynhronize.SetCaption("Synchronize columns width");
  chbSynhronize.SetCheckedQuietly(true);
  chbSynhronize.onClick = [this] { chbSynhronizeClick(); };
  rgPlaceLog.SetCaption("Save result in...");
  rgPlaceLog.items = {"...album folder (for each album)", "...user folder (for all albums)"};
  rgPlaceLog.SetItemIndex(0);
  Label1.SetCaption("Integrate in file manager");
  btAddReg.SetHint("Add");
  btDelReg.SetHint("Remove");
  btClose.SetHint("Close window");
}

void TfmSettings::FormCreate() { LoadDialogSettings(*this); }

void TfmSettings::FormDestroy() { SaveDialogSettings(*this); }

void TfmSettings::btCloseClick() { window.SetVisible(false); }

// Unchecking leaves the columns as they are; checking makes column 1 fill
// the grid at once.
void TfmSettings::chbSynhronizeClick() {
  fmMain.SyncColumns = chbSynhronize.Checked();
  if (fmMain.SyncColumns) fmMain.FormResize();
}

void TfmSettings::LogDirNameButtonClick() {
  if (auto folder = desktop_.BrowseForFolder(LogDirName.Text())) LogDirName.SetText(*folder);
}

void TfmSettings::btAddRegClick() {
  try {
    AddDesktopEntry(applicationsFolder_, fmMain.ProgramFolder);
  } catch (const std::runtime_error& error) {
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
