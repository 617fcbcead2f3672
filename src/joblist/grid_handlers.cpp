// The job grid's own handlers: the image check of a row, cell selection,
// check box clicks, column sizing, the context menu and the column layout.
#include <algorithm>
#include <cctype>

#include "batch/album_images.h"
#include "joblist/main_window.h"
#include "joblist/result_texts.h"
#include "joblist/row_failure.h"
#include "platform/paths.h"

namespace kelvo {

bool TfmMain::CheckRowImage(int row, const std::string& cuePath) {
  std::string problem = AddingProblemText(CheckAlbumImages(cuePath, ImageCheck::kAdding));
  bool found = problem.empty();
  SG.SetCellText(kColImage, row, found ? kImageOk : kError);
  SG.SetCellColor(kColImage, row, found ? CellColor::kAqua : CellColor::kYellow);
  ShowImageProblem(row, cuePath, problem);
  return found;
}

// A row whose image check failed tells why in its "Result" cell, the memo
// and the tooltip, as a row that failed in a run does; the verdict of a
// run stays until the row runs again.
void TfmMain::ShowImageProblem(int row, const std::string& cuePath, const std::string& problem) {
  const JobRowDetails* details = SG.RowDetails(row);
  if (problem.empty()) {
    if (details && details->imageCheckOnly) SG.ClearCell(kColResult, row);
    return;
  }
  if (details && !details->imageCheckOnly && !details->fromLibrary) return;
  RowResult result;
  result.row = row;
  result.sheet = cuePath;
  result.end = RowEnd::kError;
  result.reason = problem;
  std::string line = problem;
  line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  SG.SetCellText(kColResult, row, ResultText(result));
  SG.SetRowDetails(row,
                   std::make_shared<const JobRowDetails>(JobRowDetails{result, {"File: " + cuePath, line}, true, ""}));
}

// The memo shows the row's report, or why it has none.
void TfmMain::SGSelectCell(int /*col*/, int row) {
  memoLog.SetText(RowMemoText(SG, row));
  SB.SetPanelText(0, SG.CellText(kColCue, row));
}

void TfmMain::SGCheckBoxClick(int col, int row, bool checked) {
  if (BatchRunning) {
    SG.WriteCheckBox(col, row, !checked);
  } else if (checked) {
    if (CheckRowImage(row, SG.CellText(kColCue, row))) {
      ++SelectedCount;
    } else {
      SG.WriteCheckBox(col, row, false);
    }
  } else {
    --SelectedCount;
  }
  ShowSelectedCount();
}

void TfmMain::SGToggleCurrentRow() {
  int row = SG.Row();
  auto box = SG.ReadCheckBox(kColCheck, row);
  if (!box.present) return;
  SG.WriteCheckBox(kColCheck, row, !box.checked);
  SGCheckBoxClick(kColCheck, row, !box.checked);
}

// The image check decides which rows can be ticked, as for a click on one
// box; only when none of the unticked rows passes does the click untick.
void TfmMain::SGHeaderCheckClick() {
  if (BatchRunning) return;
  bool ticked = false;
  for (int row = 1; row <= SG.JobRowCount(); ++row) {
    auto box = SG.ReadCheckBox(kColCheck, row);
    if (!box.present || box.checked || !CheckRowImage(row, SG.CellText(kColCue, row))) continue;
    SG.WriteCheckBox(kColCheck, row, true);
    ++SelectedCount;
    ticked = true;
  }
  for (int row = 1; !ticked && row <= SG.JobRowCount(); ++row) {
    if (!SG.ReadCheckBox(kColCheck, row).checked) continue;
    SG.WriteCheckBox(kColCheck, row, false);
    --SelectedCount;
  }
  ShowSelectedCount();
}

bool TfmMain::SGColumnSize(int col) const { return col == kColCue; }

void TfmMain::GridPopupPopup() {
  bool enabled = !BatchRunning && SG.RowCount() > 2;
  mDelSel.SetEnabled(enabled);
  mDelUnch.SetEnabled(enabled);
}

void TfmMain::FormResize() {
  SG.SetColWidth(kColCheck, kFixedColWidth);
  SG.SetColWidth(kColLog, 0);
  SG.SetColWidth(kColImage, kImageColWidth);
  SG.SetColWidth(kColUnpack, kUnpackColWidth);
  SG.SetColWidth(kColTest, kTestColWidth);
  SG.SetColWidth(kColResult, ResultColumnWidth(SG.ContentWidth(kColResult)));
  // A column 1 that was never laid out (no stored width) fills the grid too.
  if (SyncColumns || SG.ColWidth(kColCue) <= 0) {
    SG.SetColWidth(kColCue, SG.ClientWidth() - kFixedColWidth - SG.ColWidth(kColImage) - SG.ColWidth(kColUnpack) -
                                SG.ColWidth(kColTest) - SG.ColWidth(kColResult));
  }
}

int TfmMain::ResultColumnWidth(int content) const {
  int room = SG.ClientWidth() - kFixedColWidth - kImageColWidth - kUnpackColWidth - kTestColWidth - kMinCueColWidth;
  int wanted = std::clamp(content, kResultColWidth, kMaxResultColWidth);
  return std::max(kResultIconColWidth, std::min(wanted, room));
}

void TfmMain::FitResultColumn(int row) {
  int grow = ResultColumnWidth(SG.ContentWidth(kColResult, row)) - SG.ColWidth(kColResult);
  if (grow <= 0) return;
  SG.SetColWidth(kColResult, SG.ColWidth(kColResult) + grow);
  if (SyncColumns) SG.SetColWidth(kColCue, std::max(SG.ColWidth(kColCue) - grow, 0));
}

}  // namespace kelvo
