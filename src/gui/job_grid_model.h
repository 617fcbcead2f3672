// The job grid as a Qt table model. Grid row 0 is the header; view row i is
// grid row i + 1, so the entry row is the view's last row.
#pragma once

#include <QAbstractTableModel>
#include <functional>

#include "joblist/job_grid.h"

namespace kelvo {

class JobGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // onCheckBoxClick runs after a check box was flipped by the user.
  JobGridModel(JobGrid& grid, std::function<void(int col, int row, bool checked)> onCheckBoxClick,
               QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // A cell's progress in percent (an int), where it has one.
  static constexpr int kProgressRole = Qt::UserRole + 1;

  static int GridRow(int viewRow) { return viewRow + 1; }
  static int ViewRow(int gridRow) { return gridRow - 1; }

  // Called by the view's observer for the grid's changes.
  void OnCellChanged(int col, int row);
  void OnRowsAboutToBeInserted(int first, int last) { beginInsertRows({}, ViewRow(first), ViewRow(last)); }
  void OnRowsInserted() { endInsertRows(); }
  void OnRowsAboutToBeRemoved(int first, int last) { beginRemoveRows({}, ViewRow(first), ViewRow(last)); }
  void OnRowsRemoved() { endRemoveRows(); }

 private:
  JobGrid& grid_;
  std::function<void(int, int, bool)> onCheckBoxClick_;
};

}  // namespace kelvo
