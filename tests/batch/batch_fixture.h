// A main window ready for batches: a program folder with a stand-in
// verifier, the settings dialog, and albums made on demand.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "joblist/main_window.h"
#include "platform/message_loop.h"
#include "platform/text_lines.h"
#include "settings/settings_dialog.h"
#include "support/fake_desktop.h"
#include "support/temp_dir.h"
#include "system/shutdown_dialog.h"

namespace kelvo::test {

class BatchTest : public ::testing::Test {
 protected:
  BatchTest() : BatchTest(false) {}
  // withLibrary: the window keeps its library of checks in the program folder.
  explicit BatchTest(bool withLibrary)
      : window_(desktop_, {program_.Path(),
                           "",
                           [](const std::string&, const std::string& name) { return name; },
                           {},
                           {},
                           withLibrary ? program_ / "library.sqlite" : ""}) {
    SetMessageLoop(&loop_);
    window_.fmSettings = &settings_;
    window_.fmShutDown = &shutDown_;
    // The stand-in verifier prints a title, the sheet it was given and a
    // tab-separated line.
    Verifier("printf 'arcue title\\nsheet\\t%s\\nverdict\\taccurate\\n' \"$(basename \"$1\")\"");
    window_.FormCreate();
    settings_.FormCreate();
  }
  ~BatchTest() override { SetMessageLoop(nullptr); }

  void Verifier(const std::string& body) {
    // The sheet is the only argument, and findings go to the descriptor
    // KELVO_FINDINGS_FD names.
    std::string path = program_.Write("arcue", "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
  }

  // An album folder with a sheet naming image, and the image unless missing.
  std::string Album(const std::string& folder, const std::string& image, bool withImage = true) {
    std::string cue =
        music_.Write(folder + "/album.cue", "REM x\r\nFILE \"" + image + "\" WAVE\r\n  TRACK 01 AUDIO\r\n");
    if (withImage) music_.Write(folder + "/" + image, "RIFF....WAVE");
    return cue;
  }
  void Add(const std::string& cue) { window_.AppendJob(cue); }

  // The process log with each stamp replaced by "[T]".
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    for (std::string line : SplitLines(ReadFile(program_ / "KelvoTestGUILog.txt"))) {
      size_t close = line.find(']');
      if (line.rfind("[", 0) == 0 && close != std::string::npos) line.replace(0, close + 1, "[T]");
      lines.push_back(line);
    }
    return lines;
  }
  std::string Cell(int col, int row) const { return window_.SG.CellText(col, row); }
  CellColor Color(int col, int row) const { return window_.SG.CellColorAt(col, row); }

  TempDir program_;
  TempDir music_;
  FakeDesktop desktop_;
  HeadlessMessageLoop loop_;
  TfmShutDown shutDown_;
  TfmMain window_;
  TfmSettings settings_{desktop_, window_, program_ / "applications"};
};

}  // namespace kelvo::test
