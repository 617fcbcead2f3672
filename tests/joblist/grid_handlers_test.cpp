#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "joblist/main_window.h"
#include "support/fake_desktop.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

class GridHandlers : public ::testing::Test {
 protected:
  // A job row for a sheet; the image exists when withImage is set.
  int AddRow(const std::string& name, bool withImage, bool checked) {
    std::string cue = dir.Write(name + ".cue", "FILE \"" + name + ".flac\" WAVE\r\n");
    if (withImage) dir.Write(name + ".flac", "fLaC");
    int row = window.SG.RowCount() - 1;
    window.SG.SetCellText(kColCue, row, cue);
    window.SG.PutCheckBox(kColCheck, row, checked);
    if (checked) ++window.SelectedCount;
    window.SG.SetRowCount(row + 2);
    return row;
  }
  // What the grid does on a click: flip the box, then call the handler.
  void Click(int row) {
    bool now = !window.SG.ReadCheckBox(kColCheck, row).checked;
    window.SG.WriteCheckBox(kColCheck, row, now);
    window.SGCheckBoxClick(kColCheck, row, now);
  }
  bool Checked(int row) const { return window.SG.ReadCheckBox(kColCheck, row).checked; }

  test::TempDir dir;
  test::FakeDesktop desktop;
  TfmMain window{desktop, {}};
};

TEST_F(GridHandlers, HeaderRowAndCountersAtStart) {
  EXPECT_EQ(window.SG.CellText(kColCue, 0), "CUE-file");
  EXPECT_EQ(window.SG.CellText(kColLog, 0), "Kelvo-log");
  EXPECT_EQ(window.SBGrid.PanelText(0), "Selected: 0");
  EXPECT_EQ(window.SBGrid.PanelText(1), "Done: 0");
}

TEST_F(GridHandlers, CheckingARowWhoseImageExistsCountsIt) {
  int row = AddRow("found", true, false);
  Click(row);
  EXPECT_TRUE(Checked(row));
  EXPECT_EQ(window.SelectedCount, 1);
  EXPECT_EQ(window.SBGrid.PanelText(0), "Selected: 1");
  EXPECT_EQ(window.SG.CellText(kColImage, row), "Name -> OK");
  EXPECT_EQ(window.SG.CellColorAt(kColImage, row), CellColor::Aqua);
}

TEST_F(GridHandlers, CheckingARowWhoseImageIsGoneClearsTheBoxAgain) {
  int row = AddRow("gone", false, false);
  window.SG.SetCellText(kColImage, row, "Name -> OK");
  Click(row);
  EXPECT_FALSE(Checked(row));
  EXPECT_EQ(window.SelectedCount, 0);
  EXPECT_EQ(window.SG.CellText(kColImage, row), "Error!");
  EXPECT_EQ(window.SG.CellColorAt(kColImage, row), CellColor::Yellow);
}

TEST_F(GridHandlers, UncheckingLowersTheCountAndKeepsTheImageCell) {
  int row = AddRow("a", true, true);
  window.SG.SetCellText(kColImage, row, "Name -> OK");
  window.SG.SetCellColor(kColImage, row, CellColor::Aqua);
  std::remove((dir / "a.flac").c_str());  // no re-check on unchecking
  Click(row);
  EXPECT_FALSE(Checked(row));
  EXPECT_EQ(window.SelectedCount, 0);
  EXPECT_EQ(window.SBGrid.PanelText(0), "Selected: 0");
  EXPECT_EQ(window.SG.CellText(kColImage, row), "Name -> OK");
}

TEST_F(GridHandlers, ClicksDuringABatchChangeNothing) {
  int on = AddRow("on", true, true);
  int off = AddRow("off", true, false);
  window.BatchRunning = true;
  Click(on);
  Click(off);
  EXPECT_TRUE(Checked(on));
  EXPECT_FALSE(Checked(off));
  EXPECT_EQ(window.SelectedCount, 1);
  EXPECT_EQ(window.SG.CellText(kColImage, off), "");
}

TEST_F(GridHandlers, UnreadableSheetIsAnImageError) {
  int row = AddRow("x", true, false);
  std::string cue = dir / "locked.cue";
  ASSERT_EQ(::symlink("/proc/self/mem", cue.c_str()), 0);
  EXPECT_FALSE(window.CheckRowImage(row, cue));
  EXPECT_EQ(window.SG.CellText(kColImage, row), "Error!");
}

TEST_F(GridHandlers, FolderNamedLikeTheImageIsNotAnImage) {
  int row = AddRow("d", false, false);
  dir.MakeDir("d.flac");
  EXPECT_FALSE(window.CheckRowImage(row, window.SG.CellText(kColCue, row)));
}

TEST_F(GridHandlers, SelectingACellShowsTheReportAndThePath) {
  int row = AddRow("a", true, true);
  window.SG.SetCellText(kColLog, row, "/m/a.flac\r\nTrack 1 ->> accurate");
  window.SG.SetCurrentCell(3, row);
  EXPECT_EQ(window.memoLog.Text(), "/m/a.flac\r\nTrack 1 ->> accurate");
  EXPECT_EQ(window.SB.PanelText(0), window.SG.CellText(kColCue, row));
  window.SG.SetCurrentCell(3, row + 1);  // the entry row
  EXPECT_EQ(window.memoLog.Text(), "");
  EXPECT_EQ(window.SB.PanelText(0), "");
}

TEST_F(GridHandlers, OnlyTheCuePathColumnMayBeResized) {
  for (int col = 0; col < kGridColumnCount; ++col) EXPECT_EQ(window.SGColumnSize(col), col == kColCue) << col;
}

TEST_F(GridHandlers, ContextMenuNeedsJobsAndNoBatch) {
  struct Case {
    bool withJob, batch, enabled;
  } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
  for (const auto& c : cases) {
    TfmMain fresh{desktop, {}};
    if (c.withJob) fresh.SG.SetRowCount(3);
    fresh.BatchRunning = c.batch;
    fresh.GridPopupPopup();
    EXPECT_EQ(fresh.mDelSel.Enabled(), c.enabled);
    EXPECT_EQ(fresh.mDelUnch.Enabled(), c.enabled);
  }
}

TEST_F(GridHandlers, ColumnLayoutFillsTheGridWhenSynchronised) {
  window.SG.SetClientWidth(600);
  window.SG.SetColWidth(kColLog, 50);
  window.FormResize();
  EXPECT_EQ(window.SG.ColWidth(kColCheck), 25);
  EXPECT_EQ(window.SG.ColWidth(kColCue), 600 - 25 - 90 - 130 - 90);
  EXPECT_EQ(window.SG.ColWidth(kColImage), 90);
  EXPECT_EQ(window.SG.ColWidth(kColUnpack), 130);
  EXPECT_EQ(window.SG.ColWidth(kColTest), 90);
  EXPECT_EQ(window.SG.ColWidth(kColLog), 0);

  window.SyncColumns = false;
  window.SG.SetColWidth(kColCue, 333);  // dragged by the user
  window.SG.SetClientWidth(800);
  window.FormResize();
  EXPECT_EQ(window.SG.ColWidth(kColCue), 333);

  window.SyncColumns = true;
  window.FormResize();
  EXPECT_EQ(window.SG.ColWidth(kColCue), 800 - 335);
}

}  // namespace
}  // namespace kelvo
