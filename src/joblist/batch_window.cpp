// The window's side of a batch: Start hands the ticked rows to a BatchRun
// and follows it, writing what it tells into the cells, the memo, the
// counters, the progress bar and the title; the completion steps follow
// when it has finished. Stop stops it.
#include <set>

#include "batch/percent.h"
#include "joblist/batch_follower.h"
#include "joblist/main_window.h"
#include "platform/message_loop.h"
#include "settings/settings_dialog.h"
#include "system/shutdown_offer.h"

namespace kelvo {

TAuFileIn* TfmMain::DecoderFor(const std::string& ext) const {
  if (ext == ".ape") return MACIn.get();
  if (ext == ".flac") return FLACIn.get();
  if (ext == ".wv") return WVin.get();
  return nullptr;
}

BatchSettings TfmMain::CurrentBatchSettings() const {
  BatchSettings settings;
  settings.reportFolder = userFolder;
  if (fmSettings) fmSettings->ApplyTo(settings);
  settings.idle = chbIdle.Checked();
  settings.verifierPath = VerifierPath;
  settings.logFolder = logFolder;
  return settings;
}

void TfmMain::btStopClick() {
  StopPressed = true;
  if (batch_) {
    batch_->Stop();
  } else {
    WaveOut->Stop(true);
  }
  desktop_.SetCursor(CursorShape::kDefault);
}

bool TfmMain::RowImageFailed(int row) const { return SG.CellColorAt(kColImage, row) == CellColor::kYellow; }

std::vector<BatchJob> TfmMain::TakeCheckedRows() {
  std::vector<BatchJob> jobs;
  for (int row = 1; row <= SG.JobRowCount(); ++row) {
    if (!SG.ReadCheckBox(kColCheck, row).checked) continue;
    if (RowImageFailed(row)) {
      // Not a row the batch can take: unticked, and not counted as done.
      SG.WriteCheckBox(kColCheck, row, false);
      --SelectedCount;
      continue;
    }
    jobs.push_back({row, SG.CellText(kColCue, row)});
  }
  ShowSelectedCount();
  return jobs;
}

// The process log is made new as the batch is made, also when no row turns
// out to be ticked.
void TfmMain::btCheckClick() {
  if (BatchRunning || starting_ || SG.RowCount() == 2) return;
  starting_ = true;
  std::set<std::string> listed;
  int checked = 0;
  for (int row = 1; row <= SG.JobRowCount(); ++row) {
    listed.insert(SG.CellText(kColCue, row));
    checked += SG.ReadCheckBox(kColCheck, row).checked;
    ProcessMessages();
  }
  starting_ = false;
  if (!pipeline_) pipeline_ = std::make_unique<WindowPipeline>(*this);
  follower_ = std::make_unique<BatchFollower>(*this);
  recorder_ = std::make_unique<LibraryRecorder>(library_.get(), *follower_,
                                                [this](const std::string& problem) { SB.SetPanelText(0, problem); });
  int total = SelectedCount;
  std::vector<BatchJob> jobs = checked > 0 ? TakeCheckedRows() : std::vector<BatchJob>{};
  batch_ = std::make_unique<BatchRun>(std::move(jobs), CurrentBatchSettings(), std::vector<Pipeline*>{pipeline_.get()},
                                      *recorder_, std::move(listed));
  if (checked == 0) {
    batch_.reset();
    desktop_.MessageBox("Not selected file(s)!", "Error!", MessageIcon::kWarning);
    return;
  }
  savedTitle_ = desktop_.Title();
  StopPressed = false;
  BatchRunning = true;
  UpdateStartStop();
  desktop_.SetCursor(CursorShape::kHourGlass);
  ClearStageColumns();
  PB.SetPosition(0);
  ShowDoneCount(0);
  batchTotal_ = total;
  batchDone_ = 0;
  desktop_.SetTitle("KelvoTest: 0%");
  CurrentRow = 0;
  batch_->Start();
  while (!batch_->Finished()) {
    ProcessMessages();
    if (!batch_->Finished()) WaitMessage();
  }
  BatchEnd end = follower_->End();
  batch_.reset();
  if (end.cancelled) {
    CancelBatch();
  } else {
    CompleteBatch();
  }
  AnnounceBatchEnd(end.counts);
  if (!end.cancelled && !desktop_.IsActiveApplication()) desktop_.BringToFront();
  if (!end.cancelled && fmShutDown) ShutdownAfterBatch(chbShutDown, *fmShutDown, desktop_);
}

// A row's report leaves its emptied "Kelvo-log" cell for its details.
void TfmMain::ClearStageColumns() {
  for (int row = 1; row <= SG.JobRowCount(); ++row) {
    const JobRowDetails* details = SG.RowDetails(row);
    if (details && !SG.CellText(kColLog, row).empty()) {
      auto kept = std::make_shared<JobRowDetails>(*details);
      kept->report = SG.CellText(kColLog, row);
      SG.SetRowDetails(row, std::move(kept));
    }
    for (int col : {kColUnpack, kColTest, kColLog}) SG.SetCellText(col, row, "");
    SG.SetCellProgress(kColUnpack, row, -1);
    SG.SetCellColor(kColUnpack, row, CellColor::kWindow);
    SG.SetCellColor(kColTest, row, CellColor::kWindow);
  }
  memoLog.Clear();
  SG.RepaintGrid();
}

void TfmMain::ShowProgress(int total, int done) {
  batchDone_ = done;
  ShowDoneCount(done);
  ShowSelectedCount();
  PB.SetPosition(Percent(total, done));
  desktop_.SetTitle("KelvoTest: " + std::to_string(PB.Position()) + "%");
}

// Finished rows plus the unpacked part of the current one, so that the bar
// and the title move during a long album too.
void TfmMain::ShowRowFraction(int percent) {
  if (!BatchRunning || batchTotal_ <= 0) return;
  PB.SetPosition(Percent(100LL * batchTotal_, 100LL * batchDone_ + percent));
  desktop_.SetTitle("KelvoTest: " + std::to_string(PB.Position()) + "%");
}

void TfmMain::CancelBatch() {
  desktop_.SetCursor(CursorShape::kDefault);
  BatchRunning = false;
  UpdateStartStop();
  PB.SetPosition(0);
  desktop_.SetTitle(savedTitle_);
}

void TfmMain::CompleteBatch() {
  if (CurrentBatchSettings().sound) {
    desktop_.Beep(1000, 200);
    desktop_.Beep(1500, 200);
    desktop_.Beep(2000, 300);
  }
  desktop_.SetTitle(savedTitle_);
  desktop_.SetCursor(CursorShape::kDefault);
  BatchRunning = false;
  UpdateStartStop();
}

void TfmMain::KeepRowEnd(const RowResult& result) {
  if (result.row < 1 || result.row > SG.JobRowCount()) return;
  SG.SetCellText(kColResult, result.row, ResultText(result));
  auto details = std::make_shared<JobRowDetails>();
  details->result = result;
  details->result.report.clear();  // in the "Kelvo-log" cell
  details->result.logLines.clear();
  if (result.end == RowEnd::kError || result.end == RowEnd::kStopped) details->logLines = result.logLines;
  SG.SetRowDetails(result.row, std::move(details));
  FitResultColumn(result.row);
}

void TfmMain::AnnounceBatchEnd(const BatchCounts& counts) {
  std::string summary = BatchSummary(counts);
  if (summary.empty()) return;
  SB.SetPanelText(0, summary);
  if (!desktop_.IsActiveApplication()) desktop_.Notify("Kelvo Tester: batch done", summary);
}

}  // namespace kelvo
