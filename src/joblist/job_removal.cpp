// Removing jobs: clearing the grid, removing the selected rows and removing
// the unchecked rows.
#include "joblist/main_window.h"
#include "joblist/ui_guards.h"

namespace kelvo {

// Each of the three removal handlers returns at once while a batch runs, so rows the batch has
// taken stay in the grid.
void TfmMain::btClearClick() {
  if (BatchRunning) return;
  ResetGrid();
}

void TfmMain::btDelSelectedRowsClick() {
  if (BatchRunning) return;
  RemoveSelectedRows();
}

void TfmMain::btDelUncheckedClick() {
  if (BatchRunning) return;
  RemoveUncheckedRows();
}

// Clears every cell, header included, and leaves a header and one empty row. Then it rewrites the
// headers and resets the log, both counters and the progress bar.
void TfmMain::ResetGrid() {
  {
    RedrawSuspension suspension(SG);
    for (int row = 0; row < SG.RowCount(); ++row) {
      for (int col = 0; col < kGridColumnCount; ++col) SG.ClearCell(col, row);
    }
    // A row count of 2 (header plus one empty row) is what RemoveSelectedRows, RemoveUncheckedRows
    // and UpdateStartStop treat as an empty list.
    SG.SetRowCount(2);
    for (int col = 0; col < kGridColumnCount; ++col) SG.SetCellText(col, 0, kGridHeaders[col]);
  }
  memoLog.Clear();
  CurrentRow = 1;
  SelectedCount = 0;
  ShowDoneCount(0);
  ShowSelectedCount();
  PB.SetPosition(0);
}

void TfmMain::RemoveSelectedRows() {
  // Only the header and the empty row are left, so there is nothing to remove.
  if (SG.RowCount() == 2) return;
  HourGlass hourGlass(desktop_);
  RedrawSuspension suspension(SG);
  std::vector<int> rows;
  for (int row = 1; row < SG.RowCount(); ++row) {
    if (SG.RowInSelection(row)) rows.push_back(row);
  }
  // Deletes bottom up so the indices still to come stay valid. With rows 2 and 5 selected, row 5
  // goes first and row 2 keeps its place.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    auto box = SG.ReadCheckBox(kColCheck, *it);
    // A row without a check box is kept.
    if (!box.present) continue;
    if (box.checked) {
      // A ticked row leaving lowers SelectedCount. ShowSelectedCount also re-enables or disables
      // Start.
      --SelectedCount;
      ShowSelectedCount();
    }
    SG.DeleteRows(*it, 1);
  }
  UpdateStartStop();
}

void TfmMain::RemoveUncheckedRows() {
  if (SG.RowCount() == 2) return;
  HourGlass hourGlass(desktop_);
  RedrawSuspension suspension(SG);
  // Walks bottom up for the same reason; row 0, the header, is never read.
  for (int row = SG.RowCount() - 1; row >= 1; --row) {
    auto box = SG.ReadCheckBox(kColCheck, row);
    if (box.present && !box.checked) SG.DeleteRows(row, 1);
  }
  UpdateStartStop();
}

}  // namespace kelvo
