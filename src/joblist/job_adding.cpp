// Adding jobs: one sheet from the file dialog, every sheet below a folder,
// drops on the window, and the command-line folder.
#include "joblist/main_window.h"
#include "joblist/ui_guards.h"
#include "platform/folder_search.h"
#include "platform/message_loop.h"
#include "platform/paths.h"

namespace kelvo {

void TfmMain::AppendJob(const std::string& cuePath) {
  int entry = SG.RowCount() - 1;
  SG.SetCellText(kColCue, entry, cuePath);
  bool found = CheckRowImage(entry, cuePath);
  SG.PutCheckBox(kColCheck, entry, found);
  if (found) {
    ++SelectedCount;
    ShowSelectedCount();
  }
  SG.SetRowCount(SG.RowCount() + 1);
}

void TfmMain::btAddFileClick() {
  if (BatchRunning) return;
  auto file = desktop_.OpenFile({"Open CUE-file", {{"CUE - file", "*.cue"}}});
  if (!file) return;
  AppendJob(*file);
  FormResize();
}

void TfmMain::btAddFolderClick() {
  if (BatchRunning) return;
  auto folder = desktop_.BrowseForFolder(sdStartFolder);
  if (!folder) return;
  sdStartFolder = *folder;
  LastDir = *folder;
  SearchFolder(*folder);
  FormResize();
}

// Relative paths (from a command line) count from the current folder.
void TfmMain::DDropDrop(const std::vector<std::string>& paths) {
  if (BatchRunning) return;
  for (const auto& given : paths) {
    std::string path = AbsolutePath(given);
    if (AsciiUpper(ExtensionOf(path)) == ".CUE") {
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

void TfmMain::SearchFolder(const std::string& folder) {
  StopPressed = false;
  HourGlass hourGlass(desktop_);
  RedrawSuspension suspension(SG);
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
    AppendJob(path);
  };
  SearchFolderTree(folder, "*.cue", events);
}

}  // namespace kelvo
