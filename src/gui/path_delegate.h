// Draws a path cut at its start when the cell is too narrow, so the album's
// folder and the sheet's name at its end stay in view.
#pragma once

#include <QStyledItemDelegate>

namespace kelvo {

class PathDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideLeft;
  }
};

}  // namespace kelvo
