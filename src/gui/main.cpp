// Program start: the application title, the three windows in their order
// (the main window with its start-up checks, the shutdown dialog, the
// settings dialog), then the message loop until the main window closes. At
// exit every window saves its settings; an error there is shown and the exit
// goes on. The real tones and the real power-off are wired here and nowhere
// else.

#include <csignal>
#include <cstdio>
#include <string_view>

#include "gui/about_dialog_view.h"
#include "gui/exception_reporting_application.h"
#include "gui/icons.h"
#include "gui/main_window_view.h"
#include "gui/qt_desktop.h"
#include "gui/qt_message_loop.h"
#include "gui/screenshot.h"
#include "gui/settings_dialog_view.h"
#include "gui/shutdown_dialog_view.h"
#include "joblist/main_window.h"
#include "library/library_place.h"
#include "platform/paths.h"
#include "platform/program_places.h"
#include "platform/unhandled_exception.h"
#include "settings/desktop_entry.h"
#include "settings/settings_dialog.h"
#include "system/alsa_tone.h"
#include "system/power/system_power.h"
#include "system/shutdown_dialog.h"

namespace {

constexpr const char* kUsage =
    "Usage: QV_KelvoTest [FOLDER | SHEET.cue]...\n"
    "Checks CD images (a CUE sheet and its .flac, .ape, .wv or .wav image) against\n"
    "the public database of CD rip checksums, in a window. Each SHEET, and the CUE\n"
    "sheets below each FOLDER at any depth, are added at start.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "An installed program keeps its settings in $XDG_CONFIG_HOME/kelvo-tester/Settings.ini\n"
    "and the process log of the last batch in $XDG_STATE_HOME/kelvo-tester/; a\n"
    "program run from a build or a copy keeps both beside itself.\n";

// --help and --version answer on standard output without a window (and
// without a display); returns whether one was given.
bool AnsweredInformationOption(int argc, char* argv[]) {
  if (argc < 2) return false;
  std::string_view option = argv[1];
  if (option == "--help" || option == "-h") {
    std::fputs(kUsage, stdout);
  } else if (option == "--version") {
    std::puts("QV_KelvoTest (Kelvo Tester) " KELVO_VERSION);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (AnsweredInformationOption(argc, argv)) return 0;
  // Started with SIGCHLD ignored, the verifier's exit status would be lost.
  std::signal(SIGCHLD, SIG_DFL);
  kelvo::ExceptionReportingApplication app(argc, argv);
  QApplication::setApplicationName("QV_KelvoTest");
  QApplication::setWindowIcon(kelvo::ProgramIcon());
  kelvo::QtMessageLoop loop;
  kelvo::QtDesktop desktop("Kelvo Tester v" KELVO_VERSION);
  kelvo::SetUnhandledExceptionReporter([&](const std::string& text) { desktop.ShowError(text); });
  desktop.SetBeeper([](int frequencyHz, int durationMs) { kelvo::PlayTone(frequencyHz, durationMs); });
  desktop.SetShutdown([] { kelvo::ShutdownThisComputer(); });

  std::string programFolder = kelvo::ProgramFolder();
  kelvo::StartInfo start{programFolder, argc > 1 ? argv[1] : "", kelvo::LocateLibrary,
                         kelvo::SetUpProgramPlaces(programFolder)};
  for (int arg = 2; arg < argc; ++arg) start.moreCommandLineItems.emplace_back(argv[arg]);
  start.libraryFile = kelvo::LibraryPath(start.places);
  kelvo::TellPlaceProblems(start.places, "QV_KelvoTest", stderr);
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
  // Made for each showing, so it names the libraries as they load then.
  desktop.SetModalView(kelvo::ModalWindow::kAbout, [&] { return kelvo::AboutDialogView(&view).Run(); });
  view.ShowCentred();
  if (!desktop.TerminateRequested()) {
    kelvo::ScheduleScreenshotFromEnvironment(view, [&] { window.btCheckClick(); });
    app.exec();
  }
  kelvo::RunReportingExceptions([&] { window.FormDestroy(); });
  kelvo::RunReportingExceptions([&] { settings.FormDestroy(); });
  return 0;
}
