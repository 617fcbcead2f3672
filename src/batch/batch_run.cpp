// The batch run: Start walks the checked rows one after the other through
// the stages of a verification, keeps the counters, the progress bar and the
// title current, honours Stop, and ends with the completion steps.
#include "batch/percent.h"
#include "joblist/main_window.h"
#include "platform/message_loop.h"
#include "platform/paths.h"
#include "settings/settings_dialog.h"
#include "system/shutdown_offer.h"

namespace kelvo {

namespace {
constexpr const char* kProcessLogName = "KelvoTestGUILog.txt";
}

void TfmMain::Log(std::string_view closing, std::string_view message) const {
  if (ProcessLog) ProcessLog->AddStamped(closing, message);
}

void TfmMain::LogLine(std::string_view text) const {
  if (ProcessLog) ProcessLog->AddLine(text);
}

// A new state of the "Unpacking" cell ends the bar of its percentage.
void TfmMain::SetCell(int col, const std::string& text, CellColor color) {
  SG.SetCellText(col, CurrentRow, text);
  SG.SetCellColor(col, CurrentRow, color);
  if (col == kColUnpack) SG.SetCellProgress(col, CurrentRow, -1);
}

void TfmMain::btStopClick() {
  StopPressed = true;
  StopPipeline(true);
  desktop_.SetCursor(CursorShape::kDefault);
}

void TfmMain::btCheckClick() {
  if (BatchRunning || starting_ || SG.RowCount() == 2) return;
  starting_ = true;
  ProcessLog = std::make_unique<TLogFile>(JoinPath(logFolder, kProcessLogName));
  // The current row keeps its own copy of what the batch logs, which tells why it failed.
  ProcessLog->SetListener([this](std::string_view line) {
    if (!line.empty()) rowLog_.emplace_back(line);
  });
  int checked = 0;
  for (int row = 1; row <= SG.RowCount() - 2; ++row) {
    checked += SG.ReadCheckBox(kColCheck, row).checked;
    ProcessMessages();
  }
  starting_ = false;
  if (checked == 0) {
    ProcessLog.reset();
    desktop_.MessageBox("Not selected file(s)!", "Error!", MessageIcon::kWarning);
    return;
  }
  Log(kStampCloseBlank, " Start operation");
  savedTitle_ = desktop_.Title();
  StopPressed = false;
  BatchRunning = true;
  UpdateStartStop();
  desktop_.SetCursor(CursorShape::kHourGlass);
  ReportList.clear();
  ClearStageColumns();
  PB.SetPosition(0);
  ShowDoneCount(0);
  int total = SelectedCount;
  batchTotal_ = total;
  batchDone_ = 0;
  batchEnds_ = {};
  desktop_.SetTitle("KelvoTest: 0%");
  ConsoleStarted = false;
  CurrentRow = 0;
  if (RunRows(total)) CompleteBatch();
}

void TfmMain::ClearStageColumns() {
  for (int row = 1; row <= SG.RowCount() - 2; ++row) {
    for (int col : {kColUnpack, kColTest, kColLog}) SG.SetCellText(col, row, "");
    SG.SetCellProgress(kColUnpack, row, -1);
    SG.SetCellColor(kColUnpack, row, CellColor::kWindow);
    SG.SetCellColor(kColTest, row, CellColor::kWindow);
    memoLog.Clear();
    ProcessMessages();
  }
  SG.RepaintGrid();
}

void TfmMain::ShowProgress(int total, int done) {
  batchDone_ = done;
  ShowDoneCount(done);
  ShowSelectedCount();
  PB.SetPosition(Percent(total, done));
  desktop_.SetTitle("KelvoTest: " + std::to_string(PB.Position()) + "%");
}

// The row loop; false when the batch was cancelled.
bool TfmMain::RunRows(int total) {
  int done = 0;
  int rows = SG.RowCount() - 2;
  for (int row = 1; row <= rows; ++row) {
    CurrentRow = row;
    if (!SG.ReadCheckBox(kColCheck, row).checked) continue;
    if (SG.CellText(kColImage, row) == kError) {
      // Not a row the batch can take: unticked, and not counted as done.
      SG.WriteCheckBox(kColCheck, row, false);
      --SelectedCount;
      ShowSelectedCount();
      continue;
    }
    CurrentCue = SG.CellText(kColCue, row);
    ResetRowResult();
    SG.ClearCell(kColResult, row);  // the verdict of an earlier run goes as the row restarts
    LogLine("");
    LogLine("File: " + CurrentCue);
    if (!FileExists(CurrentCue)) {
      ++done;
      --SelectedCount;
      SG.WriteCheckBox(kColCheck, row, false);
      SetCell(kColImage, kError, CellColor::kYellow);
      rowFailure_ = "CUE sheet not found";
      ShowProgress(total, done);
      Log(kStampClose, " MainProc -> CUE-file not found:");
      LogLine(CurrentCue);
      FinishRow(row, false);
      continue;
    }
    if (StopPressed) {
      CancelBatch(false);
      return false;
    }
    StageDone = false;
    consoleRan_ = false;
    SG.BringIntoView(row);
    Unpacker();
    if (!WaitForRow()) {
      CancelBatch(true);
      return false;
    }
    ReleaseAlbumFolder("MainProc");
    SG.WriteCheckBox(kColCheck, row, false);
    ++done;
    --SelectedCount;
    ShowProgress(total, done);
    bool verifierMissing = consoleRan_ && !ConsoleStarted;
    if (verifierMissing) {
      LogLine("");
      Log(kStampClose, "MainProc -> Run console error");
      SetCell(kColTest, kError, CellColor::kYellow);
      rowFailure_ = "the verifier could not be started";
    }
    FinishRow(row, false);
    if (verifierMissing) break;
    ProcessMessages();
  }
  return true;
}

// Waits for the row's stages, handling messages as they come; false when
// Stop was pressed first. After every round of messages Stop is looked at
// before the row counts as finished: the last handler of a packed image's
// row (the verifier's run) may have run inside the wait for messages, with
// a Stop pressed meanwhile.
bool TfmMain::WaitForRow() {
  if (StageDone) return true;  // finished before the unpacking step returned
  for (;;) {
    ProcessMessages();
    if (StopPressed) return false;
    if (StageDone) return true;
    WaitMessage();
  }
}

void TfmMain::CancelBatch(bool rowStarted) {
  if (rowStarted) {
    StopPipeline(false);
    ReleaseAlbumFolder("MainProc");
  }
  desktop_.SetCursor(CursorShape::kDefault);
  SetCell(kColUnpack, "Stop", CellColor::kYellow);
  if (rowStarted) SetCell(kColTest, "Stop", CellColor::kYellow);
  BatchRunning = false;
  UpdateStartStop();
  PB.SetPosition(0);
  Log(kStampClose, " MainProc -> canceled by user");
  ProcessLog.reset();
  desktop_.SetTitle(savedTitle_);
  FinishRow(CurrentRow, true);
  AnnounceBatchEnd();
}

void TfmMain::CompleteBatch() {
  if (SoundEnabled()) {
    desktop_.Beep(1000, 200);
    desktop_.Beep(1500, 200);
    desktop_.Beep(2000, 300);
  }
  desktop_.SetTitle(savedTitle_);
  desktop_.SetCursor(CursorShape::kDefault);
  BatchRunning = false;
  UpdateStartStop();
  if (ConsoleStarted) {
    LogLine("");
    Log(kStampClose, "MainProc -> All operations done");
  }
  ProcessLog.reset();
  AnnounceBatchEnd();
  if (!desktop_.IsActiveApplication()) desktop_.BringToFront();
  if (fmShutDown) ShutdownAfterBatch(chbShutDown, *fmShutDown, desktop_);
}

bool TfmMain::SoundEnabled() const { return fmSettings ? fmSettings->chbSound.Checked() : true; }

int TfmMain::ReportMode() const { return fmSettings ? fmSettings->rgPlaceLog.ItemIndex() : 0; }

std::string TfmMain::ReportFolder() const { return fmSettings ? fmSettings->LogDirName.Text() : userFolder; }

}  // namespace kelvo
