// Button pictures from the desktop's icon theme, with Qt's built-in
// pictures where the theme has none.
#pragma once

#include <QIcon>
#include <QStyle>

namespace kelvo {

QIcon ThemeIcon(const char* themeName, QStyle::StandardPixmap fallback);

}  // namespace kelvo
