// The job grid on screen: a table over JobGridModel that keeps the grid's
// current cell, selection, scroll position, sizes and focus in step with
// the model, and asks the window before it shows its context menu.
#pragma once

#include <QMenu>
#include <QTableView>
#include <functional>

#include "gui/job_grid_model.h"
#include "joblist/main_window.h"

namespace kelvo {

class JobGridView : public QTableView, private JobGridObserver {
  Q_OBJECT

 public:
  JobGridView(TfmMain& window, QWidget* parent = nullptr);
  ~JobGridView() override;

  JobGridModel* GridModel() const { return model_; }
  QMenu* PopupMenu() const { return popup_; }
  // Places the context menu's entries at a grid position and opens it; the
  // row entries act on the row under that position.
  void ShowPopup(const QPoint& globalPos);
  // The grid row the context menu's row entries act on (0: none).
  int PopupRow() const { return popupRow_; }

 protected:
  void wheelEvent(QWheelEvent* event) override;
  // Space is the window's: it flips the current row's tick, whatever cell
  // of the row is current.
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // JobGridObserver.
  void CellChanged(int col, int row) override { model_->OnCellChanged(col, row); }
  void RowsAboutToBeInserted(int first, int last) override { model_->OnRowsAboutToBeInserted(first, last); }
  void RowsInserted() override;
  void RowsAboutToBeRemoved(int first, int last) override;
  void RowsRemoved() override;
  void ColumnWidthsChanged() override;
  void CurrentCellChanged() override {
    if (!syncing_) ShowCurrentCell();
  }
  void TopRowChanged() override;
  void RedrawSuspended(bool suspended) override;
  void RepaintRequested() override { viewport()->update(); }
  // The rows in view only: the cost stays the same however long the list.
  int ColumnContentWidth(int col) const override { return sizeHintForColumn(col); }
  int CellContentWidth(int col, int row) const override;

  void ShowCurrentCell();
  void TakeSelection();
  void TakeScrollPosition();
  void ReportSize();
  // The rows' height: the design's, or more when the font needs it.
  int RowHeight() const;
  void SetupHeader();
  void SetupRowActions();

  TfmMain& window_;
  JobGrid& grid_;
  JobGridModel* model_;
  QMenu* popup_;
  QAction* removeSelected_;
  QAction* removeUnchecked_;
  QAction* openReport_;
  QAction* openFolder_;
  QAction* copyPath_;
  int popupRow_ = 0;
  bool syncing_ = false;
};

}  // namespace kelvo
