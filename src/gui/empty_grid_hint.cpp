/*
 * The hint is a transparent child over the grid's viewport: the constructor hooks the viewport's
 * resize events and the model's row changes to Follow, which fits the hint to the viewport and
 * shows it only while the rows go no further than jobRowsFrom. paintEvent draws the text in the
 * space below the last row.
 */
#include "gui/empty_grid_hint.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace kelvo {

EmptyGridHint::EmptyGridHint(QAbstractItemView* view, int jobRowsFrom)
    : QWidget(view->viewport()), view_(view), jobRowsFrom_(jobRowsFrom) {
  // Clicks and drops go through to the viewport beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  view->viewport()->installEventFilter(this);
  QAbstractItemModel* model = view->model();
  connect(model, &QAbstractItemModel::rowsInserted, this, &EmptyGridHint::Follow);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &EmptyGridHint::Follow);
  connect(model, &QAbstractItemModel::modelReset, this, &EmptyGridHint::Follow);
  Follow();
}

void EmptyGridHint::Follow() {
  setGeometry(view_->viewport()->rect());
  // With jobRowsFrom 1, a model holding only the entry row shows the hint; one added job makes two
  // rows and hides it.
  setVisible(view_->model()->rowCount() <= jobRowsFrom_);
}

bool EmptyGridHint::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::Resize) Follow();
  // false lets the viewport handle every event as it would without the filter.
  return false;
}

// Centred in the room below the entry row, in the colour of placeholder
// texts, wrapped when the grid is narrow.
void EmptyGridHint::paintEvent(QPaintEvent* /*event*/) {
  QRect room = rect();
  if (auto* table = qobject_cast<QTableView*>(view_)) {
    int rows = view_->model()->rowCount();
    // Below the last row's bottom edge, or the whole area with no rows; for views that are no
    // table the whole hint is used.
    room.setTop(rows > 0 ? table->rowViewportPosition(rows - 1) + table->rowHeight(rows - 1) : 0);
  }
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::PlaceholderText));
  // The text keeps 8 pixels from the sides and 4 from the top and bottom.
  painter.drawText(room.adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextWordWrap, Text());
}

}  // namespace kelvo
