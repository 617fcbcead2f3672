/*
 * Stores the grid as a vector of rows of cells: row 0 is the header and the last row is the empty
 * entry row, so the grid never has fewer than two rows. Most setters change a cell and notify the
 * observer only when the value actually differs. Inserting or removing rows is bracketed by the
 * observer's about-to and done calls, and removing rows also pulls the current cell, the selection
 * and the top row back into range. A row's details are stored on its Result cell.
 */
#include "joblist/job_grid.h"

#include <algorithm>
#include <utility>

namespace kelvo {

namespace {
// A static object, so CellText can return a valid reference for cells that are out of range.
const std::string kEmpty;
}

// Starts with the header and the entry row. The cue column starts at width 0 and is laid out
// later; the log column stays hidden at width 0.
JobGrid::JobGrid()
    : rows_(2, CellRow(kGridColumnCount)), colWidths_{kFixedColWidth, 0, kImageColWidth, kUnpackColWidth,
                                                      kTestColWidth,  0, kResultColWidth} {}

void JobGrid::SetRowCount(int count) {
  // SetRowCount(0) still keeps the header and the entry row.
  count = std::max(count, 2);
  if (count > RowCount()) InsertRows(count - RowCount());
  if (count < RowCount()) RemoveRows(count, RowCount() - count);
}

const std::string& JobGrid::CellText(int col, int row) const {
  // Out-of-range reads return the empty string; writers go through At, whose at() calls throw
  // std::out_of_range instead.
  if (row < 0 || row >= RowCount() || col < 0 || col >= kGridColumnCount) return kEmpty;
  return At(col, row).text;
}

void JobGrid::SetCellText(int col, int row, std::string text) {
  Cell& cell = At(col, row);
  if (cell.text == text) return;
  cell.text = std::move(text);
  NotifyCell(col, row);
}

CellColor JobGrid::CellColorAt(int col, int row) const { return At(col, row).color; }

void JobGrid::SetCellColor(int col, int row, CellColor color) {
  Cell& cell = At(col, row);
  if (cell.color == color) return;
  cell.color = color;
  NotifyCell(col, row);
}

void JobGrid::PutCheckBox(int col, int row, bool checked) {
  Cell& cell = At(col, row);
  cell.hasCheckBox = true;
  cell.checked = checked;
  NotifyCell(col, row);
}

JobGrid::CheckBoxState JobGrid::ReadCheckBox(int col, int row) const {
  if (row < 0 || row >= RowCount()) return {};
  const Cell& cell = At(col, row);
  return {cell.hasCheckBox, cell.hasCheckBox && cell.checked};
}

bool JobGrid::WriteCheckBox(int col, int row, bool checked) {
  Cell& cell = At(col, row);
  if (!cell.hasCheckBox) return false;
  if (cell.checked != checked) {
    cell.checked = checked;
    NotifyCell(col, row);
  }
  return true;
}

void JobGrid::ClearCell(int col, int row) {
  // On the Result column, this also drops the row's details.
  At(col, row) = Cell{};
  NotifyCell(col, row);
}

int JobGrid::CellProgress(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= kGridColumnCount) return -1;
  return At(col, row).progress;
}

void JobGrid::SetCellProgress(int col, int row, int percent) {
  Cell& cell = At(col, row);
  if (cell.progress == percent) return;
  cell.progress = percent;
  NotifyCell(col, row);
}

const JobRowDetails* JobGrid::RowDetails(int row) const {
  if (row < 0 || row >= RowCount()) return nullptr;
  return At(kColResult, row).details.get();
}

// Every cell of the row may explain itself with the details (tooltips).
void JobGrid::SetRowDetails(int row, std::shared_ptr<const JobRowDetails> details) {
  // Every column is notified because the tooltips of all the row's cells read these details.
  At(kColResult, row).details = std::move(details);
  for (int col = 0; col < kGridColumnCount; ++col) NotifyCell(col, row);
}

void JobGrid::DeleteRows(int first, int count) {
  // Row 0, the header, can never be deleted.
  if (first < 1 || count <= 0 || first >= RowCount()) return;
  count = std::min(count, RowCount() - first);
  // For example, with 4 rows (header, two jobs, entry), DeleteRows(1, 3) gives count 3, and 4 - 3
  // < 2, so row 1 is cleared and rows 2 and 3 are removed, leaving the header and an empty row 1.
  if (RowCount() - count < 2) {
    // The last row left below the header is kept as an empty entry row.
    for (int col = 0; col < kGridColumnCount; ++col) ClearCell(col, 1);
    first = 2;
    count = JobRowCount();
  }
  RemoveRows(first, count);
}

void JobGrid::SetCurrentCell(int col, int row) {
  col = std::clamp(col, 0, kGridColumnCount - 1);
  // Clamping the row to at least 1 means the header can never be the current cell.
  row = std::clamp(row, 1, RowCount() - 1);
  selection_ = {col, row, col, row};
  // The selection is reset to the single cell even when the current cell does not move.
  if (col == col_ && row == row_) return;
  col_ = col;
  row_ = row;
  if (observer_) observer_->CurrentCellChanged();
  if (onSelectCell) onSelectCell(col, row);
}

void JobGrid::SetSelection(GridSelection selection) {
  if (selection.top > selection.bottom) std::swap(selection.top, selection.bottom);
  if (selection.left > selection.right) std::swap(selection.left, selection.right);
  selection_ = selection;
}

bool JobGrid::RowInSelection(int row) const { return row >= selection_.top && row <= selection_.bottom; }

void JobGrid::SetTopRow(int row) {
  row = std::clamp(row, 1, std::max(1, RowCount() - 1));
  if (row == topRow_) return;
  topRow_ = row;
  if (observer_) observer_->TopRowChanged();
}

void JobGrid::SetLeftCol(int col) {
  col = std::clamp(col, 1, kGridColumnCount - 1);
  if (col == leftCol_) return;
  leftCol_ = col;
  if (observer_) observer_->TopRowChanged();
}

void JobGrid::BringIntoView(int row) {
  if (row >= RowCount()) return;
  // Moves the current cell to column 0 of the current row and scrolls fully left before checking
  // whether the row is visible.
  SetCurrentCell(0, row_);
  SetLeftCol(1);
  bool visible = row >= topRow_ && row < topRow_ + visibleRowCount_;
  if (visible) return;
  SetCurrentCell(0, row);
  // Centres the row without scrolling past the end; for example, row 30 with 10 visible rows and
  // 35 rows gives min(25, 26) = 25.
  int top = row - visibleRowCount_ / 2;
  top = std::min(top, RowCount() - visibleRowCount_ + 1);
  SetTopRow(std::max(top, 1));
}

void JobGrid::SetColWidth(int col, int width) {
  int& current = colWidths_.at(col);
  if (current == width) return;
  current = width;
  if (observer_) observer_->ColumnWidthsChanged();
}

void JobGrid::SuspendRedraw() {
  // Only the outermost suspend notifies the view; ResumeRedraw ignores a resume that has no
  // matching suspend.
  if (suspendCount_++ == 0 && observer_) observer_->RedrawSuspended(true);
}

void JobGrid::ResumeRedraw() {
  if (suspendCount_ == 0) return;
  if (--suspendCount_ == 0 && observer_) observer_->RedrawSuspended(false);
}

void JobGrid::RepaintGrid() {
  if (observer_) observer_->RepaintRequested();
}

void JobGrid::NotifyCell(int col, int row) {
  if (observer_) observer_->CellChanged(col, row);
}

void JobGrid::InsertRows(int count) {
  if (count <= 0) return;
  int first = RowCount();
  // The range is given inclusively, as row numbers that will exist after the insert.
  if (observer_) observer_->RowsAboutToBeInserted(first, first + count - 1);
  rows_.resize(first + count, CellRow(kGridColumnCount));
  if (observer_) observer_->RowsInserted();
}

void JobGrid::RemoveRows(int first, int count) {
  if (count <= 0) return;
  if (observer_) observer_->RowsAboutToBeRemoved(first, first + count - 1);
  rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
  ClampCurrentCell();
  if (observer_) observer_->RowsRemoved();
}

// Rows that are gone can no longer hold the current cell or the selection.
void JobGrid::ClampCurrentCell() {
  // RowCount is at least 2 here, so last is at least 1 and the clamp range for topRow_ stays
  // valid.
  int last = RowCount() - 1;
  row_ = std::min(row_, last);
  selection_.top = std::min(selection_.top, last);
  selection_.bottom = std::min(selection_.bottom, last);
  topRow_ = std::clamp(topRow_, 1, last);
}

}  // namespace kelvo
