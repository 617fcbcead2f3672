// How the "Result" column marks each way a row can end: an icon from the
// desktop's theme and a background tinted from the current palette, so that
// it reads on light and dark themes alike.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

#include "batch/row_result.h"

namespace kelvo {

QIcon ResultIcon(RowEnd end);
// The palette's base colour tinted towards the kind's hue.
QColor ResultBackground(RowEnd end, const QPalette& palette);
// a mixed with b: share 0 gives a, 1 gives b.
QColor Blend(const QColor& a, const QColor& b, double share);

}  // namespace kelvo
