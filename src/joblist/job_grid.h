// The job grid: a string grid with a fixed header row and a fixed first
// column, a background colour and an optional check box per cell, a current
// cell with a rectangular selection, and the scroll and redraw state that the
// program steers. The view draws it and reports the user's actions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "joblist/grid_columns.h"
#include "joblist/job_row_details.h"

namespace kelvo {

// What a view is told after the grid has changed.
class JobGridObserver {
 public:
  virtual ~JobGridObserver() = default;
  virtual void CellChanged(int col, int row) = 0;
  // Rows first..last (grid numbers) are about to be added or removed; the
  // matching Rows...ed call follows the change.
  virtual void RowsAboutToBeInserted(int first, int last) = 0;
  virtual void RowsInserted() = 0;
  virtual void RowsAboutToBeRemoved(int first, int last) = 0;
  virtual void RowsRemoved() = 0;
  virtual void ColumnWidthsChanged() = 0;
  virtual void CurrentCellChanged() = 0;
  virtual void TopRowChanged() = 0;
  // Redrawing is suspended (true) or resumed (false); a view repaints on
  // resume and on RepaintRequested.
  virtual void RedrawSuspended(bool suspended) = 0;
  virtual void RepaintRequested() = 0;
  // The width a column needs to show every cell's content whole, in pixels.
  virtual int ColumnContentWidth(int col) const = 0;
  // The width one cell needs to show its content whole.
  virtual int CellContentWidth(int col, int row) const = 0;
};

struct GridSelection {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class JobGrid {
 public:
  JobGrid();

  void SetObserver(JobGridObserver* observer) { observer_ = observer; }

  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The job rows: 1 to JobRowCount(), between the header and the empty
  // entry row at the end.
  int JobRowCount() const { return RowCount() - 2; }
  // A larger count appends empty rows; a smaller one drops rows at the end.
  void SetRowCount(int count);
  int ColCount() const { return kGridColumnCount; }

  const std::string& CellText(int col, int row) const;
  void SetCellText(int col, int row, std::string text);
  CellColor CellColorAt(int col, int row) const;
  void SetCellColor(int col, int row, CellColor color);
  // Gives the cell a check box with the initial state.
  void PutCheckBox(int col, int row, bool checked);
  struct CheckBoxState {
    bool present = false;
    bool checked = false;
  };
  CheckBoxState ReadCheckBox(int col, int row) const;
  // Sets an existing check box without a click event; false when the cell
  // has none.
  bool WriteCheckBox(int col, int row, bool checked);
  // Empties a cell: text, check box, colour, progress and row details.
  void ClearCell(int col, int row);
  // A cell's progress in percent, drawn as a bar behind its text; -1 for none.
  int CellProgress(int col, int row) const;
  void SetCellProgress(int col, int row, int percent);
  // The details of a row's last run, kept with its "Result" cell; null when
  // the row has not ended a run since it was last cleared.
  const JobRowDetails* RowDetails(int row) const;
  void SetRowDetails(int row, std::shared_ptr<const JobRowDetails> details);
  // Later rows move up with their cells; the count never drops below 2.
  void DeleteRows(int first, int count);

  // The current cell; moving it fires onSelectCell.
  int Col() const { return col_; }
  int Row() const { return row_; }
  void SetCurrentCell(int col, int row);
  // The selection range; a single cell selects no range (the current cell).
  const GridSelection& Selection() const { return selection_; }
  void SetSelection(GridSelection selection);
  bool RowInSelection(int row) const;

  // The view's scroll state and size, which the view reports.
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);
  int LeftCol() const { return leftCol_; }
  void SetLeftCol(int col);
  int VisibleRowCount() const { return visibleRowCount_; }
  void SetVisibleRowCount(int count) { visibleRowCount_ = count; }
  int ClientWidth() const { return clientWidth_; }
  void SetClientWidth(int width) { clientWidth_ = width; }
  bool Focused() const { return focused_; }
  void SetFocused(bool focused) { focused_ = focused; }

  // Scrolls a row into view, making it the current row when it was hidden.
  void BringIntoView(int row);

  int ColWidth(int col) const { return colWidths_.at(col); }
  void SetColWidth(int col, int width);
  // The width the view needs to show the column's cells whole; 0 without a
  // view.
  int ContentWidth(int col) const { return observer_ ? observer_->ColumnContentWidth(col) : 0; }
  int ContentWidth(int col, int row) const { return observer_ ? observer_->CellContentWidth(col, row) : 0; }

  // Nested; the outermost resume redraws the grid.
  void SuspendRedraw();
  void ResumeRedraw();
  bool RedrawSuspended() const { return suspendCount_ > 0; }
  void RepaintGrid();

  // The current cell moved to (col, row).
  std::function<void(int col, int row)> onSelectCell;

 private:
  struct Cell {
    std::string text;
    CellColor color = CellColor::kWindow;
    bool hasCheckBox = false;
    bool checked = false;
    int progress = -1;
    std::shared_ptr<const JobRowDetails> details;
  };
  using CellRow = std::vector<Cell>;

  Cell& At(int col, int row) { return rows_.at(row).at(col); }
  const Cell& At(int col, int row) const { return rows_.at(row).at(col); }
  void NotifyCell(int col, int row);
  void InsertRows(int count);
  void RemoveRows(int first, int count);
  void ClampCurrentCell();

  std::vector<CellRow> rows_;
  std::vector<int> colWidths_;
  int col_ = 1, row_ = 1;
  GridSelection selection_{1, 1, 1, 1};
  int topRow_ = 1, leftCol_ = 1;
  int visibleRowCount_ = 10;
  int clientWidth_ = 0;
  bool focused_ = false;
  int suspendCount_ = 0;
  JobGridObserver* observer_ = nullptr;
};

}  // namespace kelvo
