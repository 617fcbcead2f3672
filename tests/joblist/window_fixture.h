// A main window over a scripted desktop, with helpers that make albums
// (a sheet and, when asked, its image) in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "joblist/main_window.h"
#include "platform/message_loop.h"
#include "support/fake_desktop.h"
#include "support/temp_dir.h"

namespace kelvo::test {

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() { SetMessageLoop(&loop_); }
  ~WindowTest() override { SetMessageLoop(nullptr); }

  // Writes name.cue naming name.flac, and the image when withImage is set.
  std::string Album(const std::string& name, bool withImage = true) {
    std::string base = FileNameOf(name);
    std::string cue = dir_.Write(name + ".cue", "FILE \"" + base + ".flac\" WAVE\r\n  TRACK 01 AUDIO\r\n");
    if (withImage) dir_.Write(name + ".flac", "fLaC");
    return cue;
  }
  static std::string FileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

  // The "CUE-file" cells of the job rows.
  std::vector<std::string> JobPaths() const {
    std::vector<std::string> paths;
    for (int row = 1; row < window_.SG.RowCount() - 1; ++row) paths.push_back(window_.SG.CellText(kColCue, row));
    return paths;
  }
  bool Checked(int row) const { return window_.SG.ReadCheckBox(kColCheck, row).checked; }

  // Checks the row model: header, job rows with boxes, one empty entry row,
  // and SelectedCount equal to the checked rows.
  void ExpectRowModel() const {
    const JobGrid& grid = window_.SG;
    ASSERT_GE(grid.RowCount(), 2);
    EXPECT_EQ(grid.CellText(kColCue, 0), "CUE-file");
    int checked = 0;
    for (int row = 1; row < grid.RowCount() - 1; ++row) {
      EXPECT_TRUE(grid.ReadCheckBox(kColCheck, row).present) << row;
      checked += Checked(row);
    }
    int entry = grid.RowCount() - 1;
    EXPECT_FALSE(grid.ReadCheckBox(kColCheck, entry).present);
    for (int col = 0; col < kGridColumnCount; ++col) EXPECT_EQ(grid.CellText(col, entry), "") << col;
    EXPECT_EQ(window_.SelectedCount, checked);
    EXPECT_EQ(window_.SBGrid.PanelText(0), "Selected: " + std::to_string(checked));
  }

  TempDir dir_;
  FakeDesktop desktop_;
  HeadlessMessageLoop loop_;
  TfmMain window_{desktop_, {dir_.Path(), ""}};
};

}  // namespace kelvo::test
