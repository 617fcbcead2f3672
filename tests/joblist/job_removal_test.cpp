#include <gtest/gtest.h>

#include "joblist/window_fixture.h"

namespace kelvo {
namespace {

class RemovingJobs : public test::WindowTest {
 protected:
  // Six rows "j1".."j6"; rows 3 and 5 checked, the others unchecked.
  void SetUp() override {
    for (int i = 1; i <= 6; ++i) window.AppendJob(Album("j" + std::to_string(i), i == 3 || i == 5));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& p : JobPaths()) names.push_back(p.substr(p.rfind('/') + 1));
    return names;
  }
  using Names_ = std::vector<std::string>;
};

TEST_F(RemovingJobs, SelectionFromRow2To4WithRow3Checked) {
  window.SG.SetSelection({1, 2, 4, 4});
  window.btDelSelectedRowsClick();
  EXPECT_EQ(Names(), (Names_{"j1.cue", "j5.cue", "j6.cue"}));
  EXPECT_EQ(window.SelectedCount, 1);
  ExpectRowModel();
  EXPECT_EQ(desktop.Cursor(), CursorShape::Default);
  EXPECT_FALSE(window.SG.RedrawSuspended());
}

TEST_F(RemovingJobs, SelectionIntoTheEntryRowKeepsTheEntryRow) {
  window.SG.SetSelection({0, 5, 5, 7});
  window.mDelSelClick();
  EXPECT_EQ(Names(), (Names_{"j1.cue", "j2.cue", "j3.cue", "j4.cue"}));
  ExpectRowModel();
}

TEST_F(RemovingJobs, WithoutARangeTheCurrentRowGoes) {
  window.SG.SetCurrentCell(2, 3);
  window.btDelSelectedRowsClick();
  EXPECT_EQ(Names(), (Names_{"j1.cue", "j2.cue", "j4.cue", "j5.cue", "j6.cue"}));
  ExpectRowModel();
}

TEST_F(RemovingJobs, UncheckedRowsGoAndTheCountStays) {
  window.mDelUnchClick();
  EXPECT_EQ(Names(), (Names_{"j3.cue", "j5.cue"}));
  EXPECT_EQ(window.SelectedCount, 2);
  ExpectRowModel();
}

TEST_F(RemovingJobs, ClearGridResetsCountersAndKeepsTheStatusLine) {
  window.SG.SetCurrentCell(1, 2);
  window.SG.SetCellText(kColLog, 2, "report");
  window.SG.SetCurrentCell(1, 3);
  window.SG.SetCurrentCell(1, 2);
  window.ShowDoneCount(4);
  window.PB.SetPosition(66);
  window.CurrentRow = 5;
  window.btClearClick();
  EXPECT_EQ(window.SG.RowCount(), 2);
  EXPECT_EQ(window.SG.CellText(kColImage, 0), "Image name");
  EXPECT_EQ(window.SG.CellText(kColCue, 1), "");
  EXPECT_FALSE(window.SG.ReadCheckBox(kColCheck, 1).present);
  EXPECT_EQ(window.SG.CellColorAt(kColImage, 1), CellColor::Window);
  EXPECT_EQ(window.SBGrid.PanelText(0), "Selected: 0");
  EXPECT_EQ(window.SBGrid.PanelText(1), "Done: 0");
  EXPECT_EQ(window.PB.Position(), 0);
  EXPECT_EQ(window.memoLog.Text(), "");
  EXPECT_EQ(window.CurrentRow, 1);
  EXPECT_EQ(window.SB.PanelText(0), dir / "j2.cue");
  ExpectRowModel();
}

TEST_F(RemovingJobs, EmptyGridRemovesNothing) {
  window.ResetGrid();
  window.RemoveSelectedRows();
  window.RemoveUncheckedRows();
  EXPECT_EQ(window.SG.RowCount(), 2);
  EXPECT_TRUE(desktop.cursors.empty());
}

}  // namespace
}  // namespace kelvo
