#include "gui/icons.h"

#include <QApplication>
#include <QFile>

// The resources live in a static library: registered by hand before the
// first look-up, since nothing else would pull them into the program.
static void RegisterIconResources() { Q_INIT_RESOURCE(icons); }

namespace kelvo {

namespace {

QString OwnPicture(const char* name) {
  static const bool registered = (RegisterIconResources(), true);
  (void)registered;
  return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
}

}  // namespace

QIcon ThemeIcon(const char* themeName) {
  QString own = OwnPicture(themeName);
  return QIcon::fromTheme(themeName, QFile::exists(own) ? QIcon(own) : QIcon());
}

QIcon ThemeIcon(const char* themeName, QStyle::StandardPixmap fallback) {
  QString own = OwnPicture(themeName);
  return QIcon::fromTheme(themeName, QFile::exists(own) ? QIcon(own) : QApplication::style()->standardIcon(fallback));
}

QIcon ProgramIcon() { return ThemeIcon("kelvo-tester"); }

}  // namespace kelvo
