// Program start: the application title, the three windows in their order
// (the main window with its start-up checks, the shutdown dialog, the
// settings dialog), then the message loop until the main window closes. At
// exit every window saves its settings; an error there is shown and the exit
// goes on. The real tones and the real power-off are wired here and nowhere
// else.

#include <csignal>

#include "gui/exception_reporting_application.h"
#include "gui/main_window_view.h"
#include "gui/qt_desktop.h"
#include "gui/qt_message_loop.h"
#include "gui/screenshot.h"
#include "gui/settings_dialog_view.h"
#include "gui/shutdown_dialog_view.h"
#include "joblist/main_window.h"
#include "platform/paths.h"
#include "platform/unhandled_exception.h"
#include "settings/desktop_entry.h"
#include "settings/settings_dialog.h"
#include "system/alsa_tone.h"
#include "system/power/system_power.h"
#include "system/shutdown_dialog.h"

int main(int argc, char* argv[]) {
  // Started with SIGCHLD ignored, the verifier's exit status would be lost.
  std::signal(SIGCHLD, SIG_DFL);
  kelvo::ExceptionReportingApplication app(argc, argv);
  QApplication::setApplicationName("QV_KelvoTest");
  kelvo::QtMessageLoop loop;
  kelvo::QtDesktop desktop("Kelvo Tester v" KELVO_VERSION);
  kelvo::SetUnhandledExceptionReporter([&](const std::string& text) { desktop.ShowError(text); });
  desktop.SetBeeper([](int frequencyHz, int durationMs) { kelvo::PlayTone(frequencyHz, durationMs); });
  desktop.SetShutdown([] { kelvo::ShutdownThisComputer(); });

  kelvo::StartInfo start{kelvo::ProgramFolder(), argc > 1 ? argv[1] : ""};
  kelvo::TfmMain window(desktop, start);
  kelvo::RunReportingExceptions([&] { window.FormCreate(); });
  kelvo::TfmShutDown shutDown;
  window.fmShutDown = &shutDown;
  kelvo::TfmSettings settings(desktop, window, kelvo::UserApplicationsFolder());
  window.fmSettings = &settings;
  kelvo::RunReportingExceptions([&] { settings.FormCreate(); });

  kelvo::MainWindowView view(window);
  desktop.SetMainWindow(&view);
  kelvo::ShutDownDialogView shutDownView(shutDown, &view);
  desktop.SetModalView(kelvo::ModalWindow::kShutDown, [&] { return shutDownView.ShowModal(); });
  kelvo::SettingsDialogView settingsView(settings, &view);
  desktop.SetModalView(kelvo::ModalWindow::kSettings, [&] { return settingsView.Run(); });
  view.ShowCentred();
  if (!desktop.TerminateRequested()) {
    kelvo::ScheduleScreenshotFromEnvironment(view, [&] { window.btCheckClick(); });
    app.exec();
  }
  kelvo::RunReportingExceptions([&] { window.FormDestroy(); });
  kelvo::RunReportingExceptions([&] { settings.FormDestroy(); });
  return 0;
}
