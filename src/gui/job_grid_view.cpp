#include "gui/job_grid_view.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "gui/path_delegate.h"
#include "gui/progress_delegate.h"
#include "gui/qt_text.h"
#include "platform/unhandled_exception.h"

namespace kelvo {

namespace {

// Runs fn with the syncing flag set, so the view's own signals are not fed
// back.
template <typename Fn>
void WhileSyncing(bool& syncing, Fn fn) {
  bool was = syncing;
  syncing = true;
  fn();
  syncing = was;
}

}  // namespace

JobGridView::JobGridView(TfmMain& window, QWidget* parent)
    : QTableView(parent),
      window_(window),
      grid_(window.SG),
      model_(new JobGridModel(
          window.SG, [&window](int col, int row, bool checked) { window.SGCheckBoxClick(col, row, checked); }, this)),
      popup_(new QMenu(this)) {
  setModel(model_);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(ContiguousSelection);
  setSelectionBehavior(SelectItems);
  setVerticalScrollMode(ScrollPerItem);
  setHorizontalScrollMode(ScrollPerPixel);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(RowHeight());
  verticalHeader()->setDefaultSectionSize(RowHeight());
  SetupHeader();

  removeSelected_ = popup_->addAction(ToQt(window.mDelSel.Caption()));
  removeUnchecked_ = popup_->addAction(ToQt(window.mDelUnch.Caption()));
  connect(removeSelected_, &QAction::triggered, this,
          [this] { RunReportingExceptions([this] { window_.mDelSelClick(); }); });
  connect(removeUnchecked_, &QAction::triggered, this,
          [this] { RunReportingExceptions([this] { window_.mDelUnchClick(); }); });
  SetupRowActions();
  setItemDelegateForColumn(kColCue, new PathDelegate(this));
  setItemDelegateForColumn(kColUnpack, new ProgressDelegate(this));
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ShowPopup(viewport()->mapToGlobal(pos)); });

  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { TakeSelection(); });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { TakeSelection(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { TakeScrollPosition(); });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
    if (!syncing_) grid_.SetColWidth(col, width);
  });

  grid_.SetObserver(this);
  ColumnWidthsChanged();
  ShowCurrentCell();
}

JobGridView::~JobGridView() { grid_.SetObserver(nullptr); }

void JobGridView::SetupHeader() {
  QHeaderView* header = horizontalHeader();
  header->setFixedHeight(RowHeight());
  header->setHighlightSections(false);
  // Only "[*]" reacts to a click: it ticks or unticks all rows.
  header->setSectionsClickable(true);
  connect(header, &QHeaderView::sectionClicked, this, [this](int col) {
    if (col == kColCheck) RunReportingExceptions([this] { window_.SGHeaderCheckClick(); });
  });
  header->setMinimumSectionSize(0);
  for (int col = 0; col < kGridColumnCount; ++col) {
    header->setSectionResizeMode(col, window_.SGColumnSize(col) ? QHeaderView::Interactive : QHeaderView::Fixed);
  }
  setColumnHidden(kColLog, true);
}

// The row entries: open the report, open the album folder, copy the path;
// a double click on a row opens its report.
void JobGridView::SetupRowActions() {
  popup_->addSeparator();
  auto add = [this](const CaptionControl& model, std::function<void(int)> handler) {
    QAction* action = popup_->addAction(ToQt(model.Caption()));
    connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
      const int row = popupRow_;
      RunReportingExceptions([&handler, row] { handler(row); });
    });
    return action;
  };
  openReport_ = add(window_.mOpenReport, [this](int row) { window_.OpenReportClick(row); });
  openFolder_ = add(window_.mOpenFolder, [this](int row) { window_.OpenFolderClick(row); });
  copyPath_ = add(window_.mCopyPath, [this](int row) { window_.CopyPathClick(row); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    RunReportingExceptions([this, index] { window_.SGDblClick(JobGridModel::GridRow(index.row())); });
  });
}

void JobGridView::ShowPopup(const QPoint& globalPos) {
  QModelIndex under = indexAt(viewport()->mapFromGlobal(globalPos));
  popupRow_ = under.isValid() ? JobGridModel::GridRow(under.row()) : 0;
  RunReportingExceptions([this] {
    window_.GridPopupPopup();
    window_.RowPopup(popupRow_);
  });
  removeSelected_->setEnabled(window_.mDelSel.Enabled());
  removeUnchecked_->setEnabled(window_.mDelUnch.Enabled());
  openReport_->setEnabled(window_.mOpenReport.Enabled());
  openFolder_->setEnabled(window_.mOpenFolder.Enabled());
  copyPath_->setEnabled(window_.mCopyPath.Enabled());
  popup_->popup(globalPos);
}

// One notch of the wheel scrolls by one row.
void JobGridView::wheelEvent(QWheelEvent* event) {
  int notches = event->angleDelta().y() / 120;
  if (notches == 0) return QTableView::wheelEvent(event);
  verticalScrollBar()->setValue(verticalScrollBar()->value() - notches);
  event->accept();
}

void JobGridView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->modifiers().testFlag(Qt::ControlModifier)) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

// Only the size is taken here: the column layout runs when the window's size
// changes, not when a splitter, a scroll bar or a dragged column resizes the
// grid.
void JobGridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  ReportSize();
}

void JobGridView::focusInEvent(QFocusEvent* event) {
  grid_.SetFocused(true);
  QTableView::focusInEvent(event);
}

void JobGridView::focusOutEvent(QFocusEvent* event) {
  grid_.SetFocused(false);
  QTableView::focusOutEvent(event);
}

// As sizeHintForColumn measures each cell: the delegate's size and the
// grid line.
int JobGridView::CellContentWidth(int col, int row) const {
  QModelIndex index = model()->index(JobGridModel::ViewRow(row), col);
  if (!index.isValid()) return 0;
  return sizeHintForIndex(index).width() + (showGrid() ? 1 : 0);
}

int JobGridView::RowHeight() const { return std::max(kGridRowHeight, fontMetrics().height() + 4); }

// The client width is the one the rows will have once the vertical scroll bar
// has followed a change of the rows: Qt shows or hides it only later, while
// the column layout that follows an addition runs at once.
void JobGridView::ReportSize() {
  int width = viewport()->width();
  bool barShown = verticalScrollBar()->isVisibleTo(this);
  bool barNeeded =
      verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
      (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && model_->rowCount() * RowHeight() > viewport()->height());
  int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
  if (barShown != barNeeded) width += barShown ? barWidth : -barWidth;
  grid_.SetClientWidth(width);
  grid_.SetVisibleRowCount(std::max(1, viewport()->height() / RowHeight()));
}

void JobGridView::RowsInserted() {
  model_->OnRowsInserted();
  ReportSize();
}

// Qt's selection moves off rows that go; the grid's current cell stays where
// the grid keeps it, so the memo and the status line do not change.
void JobGridView::RowsAboutToBeRemoved(int first, int last) {
  WhileSyncing(syncing_, [&] { model_->OnRowsAboutToBeRemoved(first, last); });
}

void JobGridView::RowsRemoved() {
  WhileSyncing(syncing_, [this] { model_->OnRowsRemoved(); });
  grid_.SetSelection({grid_.Col(), grid_.Row(), grid_.Col(), grid_.Row()});
  ShowCurrentCell();
  ReportSize();
}

void JobGridView::ColumnWidthsChanged() {
  WhileSyncing(syncing_, [this] {
    for (int col = 0; col < kGridColumnCount; ++col) {
      if (col != kColLog) setColumnWidth(col, std::max(0, grid_.ColWidth(col)));
    }
  });
}

void JobGridView::TopRowChanged() {
  WhileSyncing(syncing_, [this] {
    verticalScrollBar()->setValue(JobGridModel::ViewRow(grid_.TopRow()));
    if (grid_.LeftCol() == 1) horizontalScrollBar()->setValue(0);
  });
}

void JobGridView::RedrawSuspended(bool suspended) {
  setUpdatesEnabled(!suspended);
  if (!suspended) viewport()->update();
}

// The grid's current cell and selection, shown without feeding them back.
void JobGridView::ShowCurrentCell() {
  WhileSyncing(syncing_, [this] {
    QModelIndex current = model_->index(JobGridModel::ViewRow(grid_.Row()), grid_.Col());
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
  });
}

// The user moved the current cell or the selection.
void JobGridView::TakeSelection() {
  if (syncing_) return;
  QModelIndex current = selectionModel()->currentIndex();
  if (!current.isValid()) return;
  WhileSyncing(syncing_, [&] {
    RunReportingExceptions([&] { grid_.SetCurrentCell(current.column(), JobGridModel::GridRow(current.row())); });
    GridSelection range{current.column(), grid_.Row(), current.column(), grid_.Row()};
    const QItemSelection selection = selectionModel()->selection();
    if (!selection.isEmpty()) {
      range = {kGridColumnCount, grid_.RowCount(), -1, -1};
      for (const QItemSelectionRange& r : selection) {
        range.left = std::min(range.left, r.left());
        range.right = std::max(range.right, r.right());
        range.top = std::min(range.top, JobGridModel::GridRow(r.top()));
        range.bottom = std::max(range.bottom, JobGridModel::GridRow(r.bottom()));
      }
    }
    grid_.SetSelection(range);
  });
}

void JobGridView::TakeScrollPosition() {
  if (syncing_) return;
  WhileSyncing(syncing_, [this] { grid_.SetTopRow(JobGridModel::GridRow(verticalScrollBar()->value())); });
}

}  // namespace kelvo
