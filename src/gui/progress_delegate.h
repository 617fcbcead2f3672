// Draws a cell's progress (JobGridModel::kProgressRole) as a bar filling
// the cell from the left, with the cell's own text over it.
#pragma once

#include <QStyledItemDelegate>

namespace kelvo {

class ProgressDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace kelvo
