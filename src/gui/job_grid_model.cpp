/*
 * Presents a JobGrid to Qt views, mapping view rows to grid rows with GridRow and ViewRow and
 * turning cell text, check boxes, progress and colours into Qt roles. Grid row 0 supplies the
 * column headers instead of a view row. User check-box clicks come in through setData, which
 * writes the grid and then runs the callback. The grid's changes reach the views only when relayed
 * through OnCellChanged and the row methods, whose begin and end calls must come in pairs around
 * each insertion or removal.
 */
#include "gui/job_grid_model.h"

#include <QColor>
#include <QGuiApplication>

#include "gui/qt_text.h"
#include "gui/result_style.h"
#include "joblist/result_texts.h"
#include "joblist/row_failure.h"
#include "platform/unhandled_exception.h"

namespace kelvo {

JobGridModel::JobGridModel(JobGrid& grid, std::function<void(int, int, bool)> onCheckBoxClick, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), onCheckBoxClick_(std::move(onCheckBoxClick)) {}

// Minus the header row: a grid of 5 rows, the header, three jobs and the entry row, gives 4 view
// rows.
int JobGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.RowCount() - 1; }

int JobGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.ColCount(); }

QVariant JobGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  int col = index.column();
  int row = GridRow(index.row());
  switch (role) {
    case Qt::DisplayRole:
      // The check column carries only its check state, no text.
      return col == kColCheck ? QVariant() : QVariant(ToQt(grid_.CellText(col, row)));
    case Qt::ToolTipRole: {
      if (col == kColCheck || grid_.CellText(col, row).empty()) return {};
      // Only a Result cell of a row with details shows the result's own tip; other cells fall back
      // to their text.
      if (const JobRowDetails* details = col == kColResult ? grid_.RowDetails(row) : nullptr) {
        return ToQtLines(ResultTip(details->result));
      }
      // An "Error!" cell tells why, as the memo does.
      std::string failure = grid_.CellText(col, row) == kError ? RowFailureText(grid_, row) : "";
      return ToQtLines(failure.empty() ? grid_.CellText(col, row) : failure);
    }
    case Qt::DecorationRole: {
      const JobRowDetails* details = col == kColResult ? grid_.RowDetails(row) : nullptr;
      // The icon follows how the result ended; cells without details get none.
      return details ? QVariant(ResultIcon(details->result.end)) : QVariant();
    }
    case kProgressRole: {
      int percent = grid_.CellProgress(col, row);
      // A negative progress means the cell has none, so the value stays empty.
      return percent >= 0 ? QVariant(percent) : QVariant();
    }
    case Qt::CheckStateRole: {
      auto box = grid_.ReadCheckBox(col, row);
      // present false means no box at all, which differs from an unchecked box.
      if (!box.present) return {};
      return box.checked ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::BackgroundRole:
      if (const JobRowDetails* details = col == kColResult ? grid_.RowDetails(row) : nullptr) {
        // An earlier check, from the library, is not tinted: it is no verdict of this run.
        if (details->fromLibrary) return {};
        return ResultBackground(details->result.end, QGuiApplication::palette());
      }
      // kWindow is the default, so no value is given and the view's own colours apply.
      if (CellColor color = grid_.CellColorAt(col, row); color != CellColor::kWindow) {
        return StageCellBackground(color, QGuiApplication::palette());
      }
      return {};
    case Qt::ForegroundRole:
      if (const JobRowDetails* details = col == kColResult ? grid_.RowDetails(row) : nullptr) {
        // The greyed text marks the result as one from the library, not from this run.
        if (details->fromLibrary) return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
      }
      if (CellColor color = grid_.CellColorAt(col, row); color != CellColor::kWindow) {
        return StageCellText(color, QGuiApplication::palette());
      }
      return {};
    default:
      return {};
  }
}

QVariant JobGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers get nothing.
  if (orientation != Qt::Horizontal) return {};
  // "Result" starts where its icons do, so that down to its icon's width
  // the header still shows the word's start.
  if (role == Qt::TextAlignmentRole && section == kColResult) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  // The tooltip repeats the header text, so a header cut short by a narrow column can still be
  // read.
  if (role == Qt::ToolTipRole) return ToQt(grid_.CellText(section, 0));
  if (role != Qt::DisplayRole) return {};
  return ToQt(grid_.CellText(section, 0));
}

Qt::ItemFlags JobGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only cells with a check box become user-checkable, so the view toggles only those.
  if (grid_.ReadCheckBox(index.column(), GridRow(index.row())).present) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

// A click on a check box: the box flips first, then the handler decides.
bool JobGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole) return false;
  int col = index.column();
  int row = GridRow(index.row());
  bool checked = value.value<Qt::CheckState>() == Qt::Checked;
  // When the grid refuses the write, the handler does not run and the view keeps the old state.
  if (!grid_.WriteCheckBox(col, row, checked)) return false;
  // The handler runs after the write, so it sees the new state; true is returned even when it
  // throws, since the box has flipped.
  RunReportingExceptions([&] { onCheckBoxClick_(col, row, checked); });
  return true;
}

void JobGridModel::OnCellChanged(int col, int row) {
  // A change in grid row 0 is a header change of that column.
  if (row == 0) {
    emit headerDataChanged(Qt::Horizontal, col, col);
    return;
  }
  // Grid row 3, for example, is view row 2.
  QModelIndex cell = index(ViewRow(row), col);
  emit dataChanged(cell, cell);
}

}  // namespace kelvo
