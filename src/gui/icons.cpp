#include "gui/icons.h"

#include <QApplication>

namespace kelvo {

QIcon ThemeIcon(const char* themeName, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(themeName, QApplication::style()->standardIcon(fallback));
}

}  // namespace kelvo
