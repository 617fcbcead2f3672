// Button pictures from the desktop's icon theme, with the program's own
// pictures (its resources) or Qt's built-in ones where the theme has none.
#pragma once

#include <QIcon>
#include <QStyle>

namespace kelvo {

// The theme's icon, else the program's picture of that name
// (":/icons/<themeName>.svg"), else an empty icon.
QIcon ThemeIcon(const char* themeName);
// As above, with Qt's built-in picture where the program has none either.
QIcon ThemeIcon(const char* themeName, QStyle::StandardPixmap fallback);
// The program's icon: the theme's "kelvo-tester", else the one it carries.
QIcon ProgramIcon();

}  // namespace kelvo
