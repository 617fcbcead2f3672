#include "gui/result_style.h"

#include <array>
#include <cmath>

#include "gui/icons.h"

namespace kelvo {

namespace {

// Enough of the hue to tell the kinds apart, little enough to keep the
// palette's text readable on it.
constexpr double kTint = 0.35;
// Aqua and yellow are bright: a quarter of them keeps light text readable
// on a dark base while the two stay apart.
constexpr double kDarkStageTint = 0.25;

QColor Hue(RowEnd end) {
  switch (end) {
    case RowEnd::kAccurate:
      return {0, 170, 0};
    case RowEnd::kNotAccurate:
    case RowEnd::kError:
    case RowEnd::kChanged:
      return {220, 0, 0};
    case RowEnd::kNotInDatabase:
    case RowEnd::kNotChecked:
      return {230, 160, 0};
    case RowEnd::kStopped:
      return {128, 128, 128};
  }
  return {128, 128, 128};
}

QIcon MakeResultIcon(RowEnd end) {
  switch (end) {
    case RowEnd::kAccurate:
      return ThemeIcon("dialog-ok-apply", QStyle::SP_DialogApplyButton);
    case RowEnd::kNotAccurate:
      return ThemeIcon("dialog-warning", QStyle::SP_MessageBoxWarning);
    case RowEnd::kNotInDatabase:
      return ThemeIcon("dialog-question", QStyle::SP_MessageBoxQuestion);
    case RowEnd::kNotChecked:
      return ThemeIcon("dialog-information", QStyle::SP_MessageBoxInformation);
    case RowEnd::kError:
      return ThemeIcon("dialog-error", QStyle::SP_MessageBoxCritical);
    case RowEnd::kStopped:
      return ThemeIcon("media-playback-stop", QStyle::SP_MediaStop);
    case RowEnd::kChanged:
      return ThemeIcon("dialog-error", QStyle::SP_MessageBoxCritical);
  }
  return {};
}

}  // namespace

QColor Blend(const QColor& a, const QColor& b, double share) {
  auto mix = [share](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * share)); };
  return {mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue())};
}

// Made once: a new icon each time would render its image again for every
// cell drawn or measured. Kept to the end of the process, past the
// application object its images belong to.
QIcon ResultIcon(RowEnd end) {
  static auto* icons = new std::array<QIcon, kRowEndCount>;
  QIcon& icon = icons->at(static_cast<size_t>(end));
  if (icon.isNull()) icon = MakeResultIcon(end);
  return icon;
}

QColor ResultBackground(RowEnd end, const QPalette& palette) {
  return Blend(palette.color(QPalette::Base), Hue(end), kTint);
}

bool IsDarkPalette(const QPalette& palette) {
  return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

QColor StageCellBackground(CellColor color, const QPalette& palette) {
  if (color == CellColor::kWindow) return {};
  QColor own = QColor::fromRgb(color == CellColor::kAqua ? kAquaRgb : kYellowRgb);
  return IsDarkPalette(palette) ? Blend(palette.color(QPalette::Base), own, kDarkStageTint) : own;
}

QColor StageCellText(CellColor color, const QPalette& palette) {
  if (color == CellColor::kWindow || IsDarkPalette(palette)) return palette.color(QPalette::Text);
  return Qt::black;
}

}  // namespace kelvo
