// How the window follows a batch: the listener that writes what the batch
// tells into the window's controls, and the window's own pipeline, lent to
// each batch.
#pragma once

#include "joblist/main_window.h"
#include "joblist/row_failure.h"

namespace kelvo {

namespace batch_window {

inline CellColor ColorOf(Tone tone) {
  switch (tone) {
    case Tone::kGood:
      return CellColor::kAqua;
    case Tone::kBad:
      return CellColor::kYellow;
    case Tone::kPlain:
      break;
  }
  return CellColor::kWindow;
}

inline int ColumnOf(StageColumn column) {
  switch (column) {
    case StageColumn::kImage:
      return kColImage;
    case StageColumn::kUnpacking:
      return kColUnpack;
    case StageColumn::kTest:
      break;
  }
  return kColTest;
}

}  // namespace batch_window

// The window's own writer and decoders, lent to each batch.
class TfmMain::WindowPipeline : public Pipeline {
 public:
  explicit WindowPipeline(TfmMain& window) : window_(window) {}
  TWaveOut& Sink() override { return *window_.WaveOut; }
  TAuFileIn* DecoderFor(const std::string& ext) override { return window_.DecoderFor(ext); }

 private:
  TfmMain& window_;
};

class TfmMain::BatchFollower : public BatchListener {
 public:
  explicit BatchFollower(TfmMain& window) : w_(window) {}

  void RowStarted(int row) override {
    w_.CurrentRow = row;
    w_.SG.ClearCell(kColResult, row);  // the verdict of an earlier run goes as the row restarts
    w_.SG.BringIntoView(row);
  }

  void CellChanged(int row, StageColumn column, const StageCell& cell) override {
    int col = batch_window::ColumnOf(column);
    w_.SG.SetCellText(col, row, cell.text);
    w_.SG.SetCellColor(col, row, batch_window::ColorOf(cell.tone));
    if (col == kColUnpack) w_.SG.SetCellProgress(col, row, cell.percent);
  }

  void RowProgress(int row, int percent) override {
    w_.ShowRowFraction(percent);
    if (w_.onUnpackProgress) w_.onUnpackProgress(row, percent);
  }

  // A row that ended (but for a stop) is unticked and counted; its report
  // shows in the memo, and a failed conversion clears it.
  void RowFinished(const RowResult& result) override {
    if (result.end != RowEnd::kStopped) {
      w_.SG.WriteCheckBox(kColCheck, result.row, false);
      --w_.SelectedCount;
      w_.ShowProgress(w_.batchTotal_, w_.batchDone_ + 1);
    }
    if (result.verifierRan) w_.SG.SetCellText(kColLog, result.row, result.report);
    w_.KeepRowEnd(result);
    if (result.verifierRan) {
      w_.memoLog.SetText(RowMemoText(w_.SG, result.row));
    } else if (result.cells.unpacking.tone == Tone::kBad && result.end != RowEnd::kStopped) {
      w_.memoLog.Clear();
    }
    if (w_.onRowFinished) w_.onRowFinished(result);
  }

  void BatchFinished(const BatchEnd& end) override { end_ = end; }

  const BatchEnd& End() const { return end_; }

 private:
  TfmMain& w_;
  BatchEnd end_;
};

}  // namespace kelvo
