// The main window: the job grid with its status bar and progress bar, the
// memo under it, the bottom status line, and the module state that the
// batch run and the job list share. A Qt view shows it; the handlers here
// hold the logic.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "batch/process_log.h"
#include "joblist/job_grid.h"
#include "platform/controls.h"
#include "platform/desktop.h"

namespace kelvo {

class TfmMain {
 public:
  explicit TfmMain(Desktop& desktop);
  TfmMain(const TfmMain&) = delete;
  TfmMain& operator=(const TfmMain&) = delete;

  // Controls.
  JobGrid SG;
  StatusBar SBGrid{3};  // "Selected: ", "Done: ", the progress bar's panel
  ProgressBar PB;
  Memo memoLog;
  StatusBar SB{1};  // the selected row's CUE path
  // The grid's context menu entries.
  CaptionControl mDelSel;    // "Remove selected rows"
  CaptionControl mDelUnch;   // "Remove unchecked rows"

  // Module state.
  bool BatchRunning = false;
  bool StopPressed = false;
  bool StageDone = false;
  bool ConsoleStarted = false;
  int CurrentRow = 1;
  int SelectedCount = 0;
  bool SyncColumns = true;
  std::unique_ptr<TLogFile> ProcessLog;
  std::vector<std::string> ReportList;
  std::string CurrentCue;
  std::string ProgramFolder;
  std::string VerifierPath;
  std::string LastDir;

  // Job grid handlers.
  bool CheckRowImage(int row, const std::string& cuePath);
  void SGSelectCell(int col, int row);
  void SGCheckBoxClick(int col, int row, bool checked);
  bool SGColumnSize(int col) const;
  // Enables the context menu's entries before it opens.
  void GridPopupPopup();
  // The column layout.
  void FormResize();

  // "Selected: n" from SelectedCount.
  void ShowSelectedCount();
  // "Done: n".
  void ShowDoneCount(int done);

 protected:
  Desktop& desktop_;
};

}  // namespace kelvo
