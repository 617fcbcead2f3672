// How the "Result" column marks each way a row can end: an icon from the
// desktop's theme and a background tinted from the current palette, so that
// it reads on light and dark themes alike.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

#include "batch/row_result.h"
#include "joblist/grid_columns.h"

namespace kelvo {

QIcon ResultIcon(RowEnd end);
// The palette's base colour tinted towards the kind's hue.
QColor ResultBackground(RowEnd end, const QPalette& palette);
// a mixed with b: share 0 gives a, 1 gives b.
QColor Blend(const QColor& a, const QColor& b, double share);

// A palette of light text on a dark base.
bool IsDarkPalette(const QPalette& palette);
// A stage cell's aqua or yellow: the grid's own colours on a light palette;
// on a dark one the base tinted towards them, so that the palette's light
// text stays readable. Invalid (the view's own) for the window colour.
QColor StageCellBackground(CellColor color, const QPalette& palette);
// The text on it: black on the light colours, the palette's text on a tint.
QColor StageCellText(CellColor color, const QPalette& palette);

}  // namespace kelvo
