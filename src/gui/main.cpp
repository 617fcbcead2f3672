// Program start: the application title, the main window and its start-up
// checks, the shutdown dialog, then the message loop until the main window
// closes. The real tones and the real power-off are wired here and nowhere
// else.

#include "gui/guarded_application.h"
#include "gui/main_window_view.h"
#include "gui/qt_desktop.h"
#include "gui/qt_message_loop.h"
#include "gui/screenshot.h"
#include "gui/shutdown_dialog_view.h"
#include "joblist/main_window.h"
#include "platform/paths.h"
#include "platform/unhandled_exception.h"
#include "system/alsa_tone.h"
#include "system/power/system_power.h"
#include "system/shutdown_dialog.h"

int main(int argc, char* argv[]) {
  kelvo::GuardedApplication app(argc, argv);
  QApplication::setApplicationName("QV_KelvoTest");
  kelvo::QtMessageLoop loop;
  kelvo::QtDesktop desktop("Kelvo Tester v1.0.1");
  kelvo::SetUnhandledExceptionReporter([&](const std::string& text) { desktop.ShowError(text); });
  desktop.SetBeeper([](int frequencyHz, int durationMs) { kelvo::PlayTone(frequencyHz, durationMs); });
  desktop.SetShutdown([] { kelvo::ShutdownThisComputer(); });

  kelvo::StartInfo start{kelvo::ProgramFolder(), argc > 1 ? argv[1] : ""};
  kelvo::TfmMain window(desktop, start);
  kelvo::RunGuarded([&] { window.FormCreate(); });
  kelvo::TfmShutDown shutDown;
  window.fmShutDown = &shutDown;

  kelvo::MainWindowView view(window);
  desktop.SetMainWindow(&view);
  kelvo::ShutDownDialogView shutDownView(shutDown, &view);
  desktop.SetModalView(kelvo::ModalWindow::ShutDown, [&] { return shutDownView.ShowModal(); });
  view.ShowCentred();
  if (!desktop.TerminateRequested()) {
    kelvo::ScheduleScreenshotFromEnvironment(view);
    app.exec();
  }
  kelvo::RunGuarded([&] { window.FormDestroy(); });
  return 0;
}
