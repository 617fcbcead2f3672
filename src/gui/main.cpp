// Program start: the application title, the main window, the message loop.
#include <QApplication>
#include <QMainWindow>

#include "gui/qt_desktop.h"
#include "gui/qt_message_loop.h"
#include "platform/unhandled_exception.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("QV_KelvoTest");
  kelvo::QtMessageLoop loop;
  kelvo::QtDesktop desktop("Kelvo Tester v1.0.1");
  kelvo::SetUnhandledExceptionReporter([&](const std::string& text) { desktop.ShowError(text); });

  QMainWindow window;
  window.setWindowTitle("Kelvo Tester v 1.0.1 [build 28.09.08]");
  window.setMinimumSize(550, 420);
  desktop.SetMainWindow(&window);
  window.show();
  return app.exec();
}
