#include "gui/progress_delegate.h"

#include <QPainter>
#include <algorithm>

#include "gui/job_grid_model.h"
#include "gui/result_style.h"

namespace kelvo {

namespace {
// The bar's colour: the palette's highlight, softened so the text stays readable.
constexpr double kBarShare = 0.6;
}  // namespace

void ProgressDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QVariant progress = index.data(JobGridModel::kProgressRole);
  if (progress.isValid()) {
    int percent = std::clamp(progress.toInt(), 0, 100);
    QRect bar = option.rect.adjusted(1, 1, -1, -1);
    bar.setWidth(bar.width() * percent / 100);
    const QPalette& palette = option.palette;
    painter->fillRect(bar, Blend(palette.color(QPalette::Base), palette.color(QPalette::Highlight), kBarShare));
    // A text too long for the cell loses its start, so the percentage stays.
    QStyleOptionViewItem elided(option);
    elided.textElideMode = Qt::ElideLeft;
    QStyledItemDelegate::paint(painter, elided, index);
    return;
  }
  QStyledItemDelegate::paint(painter, option, index);
}

}  // namespace kelvo
