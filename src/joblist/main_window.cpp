#include "joblist/main_window.h"

#include "batch/pipeline.h"
#include "joblist/batch_follower.h"

namespace kelvo {

namespace {

// Every call names a caption and then a hint, in the order the design lists them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void Setup(CaptionControl& control, const char* caption, const char* hint) {
  control.SetCaption(caption);
  control.SetHint(hint);
}

}  // namespace

TfmMain::TfmMain(Desktop& desktop, StartInfo start) : desktop_(desktop), start_(std::move(start)) {
  window.SetWidth(kMinWidth);
  window.SetHeight(kMinHeight);
  Setup(btClear, "", "Clear grid (Ctrl+R)");
  Setup(btAddFolder, "", "Add folder (Ctrl+O)");
  Setup(btAddFile, "", "Add CUE-file");
  Setup(btCheck, "Start", "Run processing (F5)");
  Setup(btStop, "Stop", "Stop processing (Ctrl+P)");
  Setup(btSettings, "", "Settings (F2)");
  Setup(btInfo, "", "Information");
  Setup(btAbout, "", "About Kelvo Tester (F1)");
  Setup(btClose, "", "Exit (Esc)");
  Setup(chbShutDown, "Shutdown PC", "Power the computer off when the batch is done, after a 60-second countdown");
  Setup(chbIdle, "Low priority", "Unpack and verify at the lowest CPU priority, so other programs stay responsive");
  chbIdle.onClick = [this] { chbIdleClick(); };
  Setup(btShowPanel, "<<", "Hide/Show panel (Ctrl+B)");
  pnlRight.SetVisible(false);
  pnlRight.SetWidth(32);
  Panel2.SetHeight(kMinGridHeight);
  Setup(btDelSelectedRows, "", "Remove selected rows (Del)");
  Setup(btDelUnchecked, "", "Remove unselected rows (Ctrl+Del)");
  mDelSel.SetCaption("Remove selected rows");
  mDelUnch.SetCaption("Remove unchecked rows");
  mOpenReport.SetCaption("Open report");
  mOpenFolder.SetCaption("Open album folder");
  mCopyPath.SetCaption("Copy path");

  for (int col = 0; col < kGridColumnCount; ++col) SG.SetCellText(col, 0, kGridHeaders[col]);
  SG.onSelectCell = [this](int col, int row) { SGSelectCell(col, row); };
  ShowSelectedCount();
  ShowDoneCount(0);

  FLACIn = MakeFlacDecoder();
  MACIn = MakeMacDecoder();
  WVin = MakeWavpackDecoder();
  WaveOut = std::make_unique<TWaveOut>();
}

// A batch and the writer stop before the decoders go.
TfmMain::~TfmMain() {
  batch_.reset();
  WaveOut.reset();
}

// Every change of SelectedCount comes here, so Start follows it.
void TfmMain::ShowSelectedCount() {
  SBGrid.SetPanelText(0, "Selected: " + std::to_string(SelectedCount));
  UpdateStartStop();
}

void TfmMain::ShowDoneCount(int done) { SBGrid.SetPanelText(1, "Done: " + std::to_string(done)); }

// Start with rows in the grid, ticked or not: without a ticked row it says so.
void TfmMain::UpdateStartStop() {
  btCheck.SetEnabled(!BatchRunning && SG.RowCount() > 2);
  btStop.SetEnabled(BatchRunning || searching_);
}

}  // namespace kelvo
