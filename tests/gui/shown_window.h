// The main window shown on the offscreen platform, over a temporary program
// folder and a scripted desktop: where the view tests start.
#pragma once

#include <QTest>
#include <string>

#include "gui/main_window_view.h"
#include "support/fake_desktop.h"
#include "support/temp_dir.h"

namespace kelvo::test {

// A program in folder, started without arguments.
inline StartInfo ProgramIn(const std::string& folder) {
  StartInfo start;
  start.programFolder = folder;
  return start;
}

struct ShownWindow {
  TempDir dir;
  FakeDesktop desktop;
  TfmMain window{desktop, ProgramIn(dir.Path())};
  MainWindowView view{window};

  // Shown at that size; active too unless told not to wait for it.
  ShownWindow(int width, int height, bool active = true) {
    view.resize(width, height);
    view.show();
    if (!active) return;
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
  }
  // An album's sheet naming name.flac, which exists unless told otherwise.
  std::string Album(const std::string& name, bool image = true) {
    std::string cue = dir.Write(name + ".cue", "FILE \"" + name + ".flac\" WAVE\r\n");
    if (image) dir.Write(name + ".flac", "x");
    return cue;
  }
};

}  // namespace kelvo::test
