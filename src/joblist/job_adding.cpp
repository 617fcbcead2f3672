// Adding jobs: one sheet from the file dialog, every sheet below a folder,
// drops on the window, and the command-line folder.
#include "batch/temp_cue.h"
#include "joblist/main_window.h"
#include "joblist/ui_guards.h"
#include "platform/folder_search.h"
#include "platform/message_loop.h"
#include "platform/paths.h"

namespace kelvo {

namespace {

// One adding command, from its start to the status line's count. Commands
// nest (a drop while a folder search processes messages): the outermost one
// counts and tells.
class AddingCommand {
 public:
  explicit AddingCommand(TfmMain& window) : window_(window) { window_.BeginAdding(); }
  ~AddingCommand() { window_.EndAdding(); }
  AddingCommand(const AddingCommand&) = delete;
  AddingCommand& operator=(const AddingCommand&) = delete;

 private:
  TfmMain& window_;
};

bool IsCueName(const std::string& path) { return AsciiUpper(ExtensionOf(path)) == ".CUE"; }

}  // namespace

void TfmMain::BeginAdding() {
  if (addingDepth_++ > 0) return;
  addedCount_ = 0;
  alreadyThereCount_ = 0;
}

void TfmMain::EndAdding() {
  if (--addingDepth_ > 0) return;
  std::string text = "Added: " + std::to_string(addedCount_);
  if (alreadyThereCount_ > 0) text += ", Already there: " + std::to_string(alreadyThereCount_);
  SB.SetPanelText(0, text);
}

// Paths are compared as AbsolutePath gives them: ".." is kept, since a
// linked folder gives it another meaning than the text suggests.
bool TfmMain::AppendJob(const std::string& cuePath) {
  std::string path = AbsolutePath(cuePath);
  for (int row = 1; row <= SG.JobRowCount(); ++row) {
    if (SG.CellText(kColCue, row) == path) {
      ++alreadyThereCount_;
      return false;
    }
  }
  int entry = SG.RowCount() - 1;
  SG.SetCellText(kColCue, entry, path);
  bool found = CheckRowImage(entry, path);
  bool recent = found && ShowLastCheck(entry, path);
  SG.PutCheckBox(kColCheck, entry, found && !recent);
  if (found && !recent) {
    ++SelectedCount;
    ShowSelectedCount();
  }
  SG.SetRowCount(SG.RowCount() + 1);
  UpdateStartStop();
  ++addedCount_;
  return true;
}

void TfmMain::btAddFileClick() {
  if (BatchRunning) return;
  auto file = desktop_.OpenFile({"Open CUE-file", {{"CUE - file", "*.cue"}}});
  if (!file) return;
  AddingCommand command(*this);
  AppendJob(*file);
  FormResize();
}

void TfmMain::btAddFolderClick() {
  if (BatchRunning) return;
  auto folder = desktop_.BrowseForFolder(sdStartFolder);
  if (!folder) return;
  sdStartFolder = *folder;
  LastDir = *folder;
  AddingCommand command(*this);
  SearchFolder(*folder);
  FormResize();
}

// Relative paths (from a command line) count from the current folder.
void TfmMain::DDropDrop(const std::vector<std::string>& paths) {
  if (BatchRunning) return;
  AddingCommand command(*this);
  for (const auto& given : paths) {
    std::string path = AbsolutePath(given);
    if (IsCueName(path)) {
      AppendJob(path);
    } else if (FolderExists(path)) {
      SearchFolder(path);
      if (paths.size() == 1) {
        LastDir = path;
        sdStartFolder = path;
      }
    }
  }
  FormResize();
}

// A CUE sheet on the command line is added as one from the file dialog; any
// other argument is a folder to search. A single folder becomes LastDir; of
// several (a file manager passes what was dropped on the launcher) none
// does, as with a drop. Sheets that are not there are named in one message.
// The column layout follows, as after the other ways of adding: the rows
// may have brought the grid's scroll bar.
void TfmMain::AddCommandLineItems(const std::vector<std::string>& items) {
  std::vector<std::string> missing;
  {
    AddingCommand command(*this);
    for (const std::string& item : items) {
      std::string path = AbsolutePath(item);
      if (IsCueName(path) && !FolderExists(path)) {
        if (FileExists(path)) {
          AppendJob(path);
        } else {
          missing.push_back(path);
        }
        continue;
      }
      if (items.size() == 1) LastDir = path;
      SearchFolder(path);
    }
    FormResize();
  }
  if (missing.empty()) return;
  std::string text = "File not found";
  for (const std::string& path : missing) text += "\r\n" + path;
  desktop_.MessageBox(text, "Error!", MessageIcon::kWarning);
}

// Stop ends the search, so it stays enabled while the search runs.
void TfmMain::SearchFolder(const std::string& folder) {
  StopPressed = false;
  HourGlass hourGlass(desktop_);
  RedrawSuspension suspension(SG);
  struct Searching {
    TfmMain& window;
    bool was;
    ~Searching() {
      window.searching_ = was;
      window.UpdateStartStop();
    }
  } searching{*this, searching_};
  searching_ = true;
  UpdateStartStop();
  ScanFolder(folder);
}

void TfmMain::ScanFolder(const std::string& folder) {
  FolderSearchEvents events;
  events.onEntry = [this] {
    ProcessMessages();
    return !StopPressed;
  };
  events.onFile = [this](const std::string& path) {
    ProcessMessages();
    if (!IsTempCueOfOurs(path)) AppendJob(path);  // a run's temporary sheet is no album
  };
  SearchFolderTree(folder, "*.cue", events);
}

}  // namespace kelvo
