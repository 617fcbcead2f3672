// The main window's shell: start-up checks, activation, shortcuts, closing
// and the small commands.
#include <string_view>

#include "batch/program_files.h"
#include "joblist/keys.h"
#include "joblist/main_window.h"
#include "platform/paths.h"

namespace kelvo {

namespace {

// What cannot be kept this run (ProgramPlaces::problems) on one line.
std::string PlaceProblems(const ProgramPlaces& places) {
  std::string text;
  for (const std::string& problem : places.problems) text += (text.empty() ? "" : "; ") + problem;
  return text;
}

}  // namespace

void TfmMain::FormCreate() {
  ProgramFolder = start_.programFolder;
  auto orProgramFolder = [this](const std::string& folder) { return folder.empty() ? ProgramFolder : folder; };
  settingsFolder = orProgramFolder(start_.places.settingsFolder);
  logFolder = orProgramFolder(start_.places.logFolder);
  userFolder = orProgramFolder(start_.places.userFolder);
  CheckStartupFiles();
  CurrentRow = 1;
  SelectedCount = 0;
  ShowDoneCount(0);
  ShowSelectedCount();
  LoadMainSettings(*this);
  OpenLibraryOfChecks();
  // What cannot be kept this run, said at start; the program goes on.
  if (std::string problems = PlaceProblems(start_.places); !problems.empty()) SB.SetPanelText(0, problems);
}

// Every missing file gets its message, in order; any of them ends the program.
void TfmMain::CheckStartupFiles() {
  VerifierPath = VerifierPathIn(ProgramFolder);
  std::vector<std::string> missing = MissingProgramFiles(ProgramFolder, start_.locateLibrary);
  for (const std::string& message : missing) desktop_.ShowMessage(message);
  if (!missing.empty()) desktop_.Terminate();
}

// Only the first activation adds what the command line names: the window is
// activated again whenever one of its dialogs closes.
void TfmMain::FormActivate() {
  if (activated_) return;
  activated_ = true;
  std::vector<std::string> items;
  if (!start_.commandLineFolder.empty()) items.push_back(start_.commandLineFolder);
  items.insert(items.end(), start_.moreCommandLineItems.begin(), start_.moreCommandLineItems.end());
  if (items.empty()) return;
  AddCommandLineItems(items);
  // The count of what was added keeps the start's problems in sight.
  if (std::string problems = PlaceProblems(start_.places); !problems.empty()) {
    SB.SetPanelText(0, SB.PanelText(0) + "; " + problems);
  }
}

void TfmMain::FormKeyDown(int key, bool ctrl) {
  if (key == kKeyF1) AboutClick();
  if (key == kKeyF2) btSettingsClick();
  if (key == kKeyF5) btCheckClick();
  if (key == kKeyEscape) desktop_.CloseMainWindow();
  if (ctrl && key == kKeyO) btAddFolderClick();
  if (ctrl && key == kKeyR) btClearClick();
  if (ctrl && key == kKeyP) btStopClick();
  if (ctrl && key == kKeyB) btShowPanelClick();
  if (key == kKeySpace && !ctrl && SG.Focused()) SGToggleCurrentRow();
  if (key == kKeyDelete && SG.Focused() && !BatchRunning) {
    if (ctrl) {
      btDelUncheckedClick();
    } else {
      btDelSelectedRowsClick();
    }
  }
}

bool TfmMain::FormCloseQuery() const { return !BatchRunning; }

// A settings key that cannot be written raises EIniFileException, which the
// program's exit shows and goes on.
void TfmMain::FormDestroy() { SaveMainSettings(*this); }

void TfmMain::btCloseClick() {
  if (BatchRunning) return;
  desktop_.CloseMainWindow();
}

std::string TfmMain::InfoText() {
  const std::string rule(33, '-');
  return "Kelvo Tester v " KELVO_VERSION "\r\n" + rule + "\r\nGUI for console app. \"arcue\"\r\n" + rule +
         "\r\nKelvo Tester developers, 2026";
}

void TfmMain::btInfoClick() {
  if (BatchRunning) return;
  desktop_.MessageBox(InfoText(), "Info", MessageIcon::kInformation);
}

void TfmMain::AboutClick() {
  if (BatchRunning) return;
  desktop_.ShowModal(ModalWindow::kAbout);
}

void TfmMain::btSettingsClick() {
  if (BatchRunning) return;
  desktop_.ShowModal(ModalWindow::kSettings);
}

void TfmMain::btShowPanelClick() {
  pnlRight.SetVisible(!pnlRight.Visible());
  btShowPanel.SetCaption(pnlRight.Visible() ? ">>" : "<<");
  FormResize();
}

// Turning it off leaves the columns as they are; turning it on makes
// column 1 fill the grid at once.
void TfmMain::SynchronizeColumns(bool on) {
  SyncColumns = on;
  if (SyncColumns) FormResize();
}

void TfmMain::chbIdleClick() {
  WaveOut->SetWorkerPriority(chbIdle.Checked() ? TThreadPriority::tpIdle : TThreadPriority::tpNormal);
  if (batch_) batch_->SetIdle(chbIdle.Checked());
}

}  // namespace kelvo
