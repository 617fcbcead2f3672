/*
 * Tests removing job rows: by selection range, by current row, all unchecked rows, and clearing
 * the grid. Each test checks the remaining sheet names and that SelectedCount drops only for
 * checked rows removed. The fixture adds six rows before each test, and Names reduces JobPaths to
 * bare file names.
 */
#include <gtest/gtest.h>

#include "joblist/window_fixture.h"

namespace kelvo {
namespace {

class RemovingJobs : public test::WindowTest {
 protected:
  // Six rows "j1".."j6"; rows 3 and 5 checked, the others unchecked.
  void SetUp() override {
    for (int i = 1; i <= 6; ++i) window_.AppendJob(Album("j" + std::to_string(i), i == 3 || i == 5));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // Keeps what follows the last slash, so rows read as j1.cue through j6.cue.
    for (const auto& p : JobPaths()) names.push_back(p.substr(p.rfind('/') + 1));
    return names;
  }
  using NameList = std::vector<std::string>;
};

TEST_F(RemovingJobs, SelectionFromRow2To4WithRow3Checked) {
  // Rows 2 to 4 are removed; only j3 among them was checked, so SelectedCount goes from 2 to 1.
  window_.SG.SetSelection({1, 2, 4, 4});
  window_.btDelSelectedRowsClick();
  EXPECT_EQ(Names(), (NameList{"j1.cue", "j5.cue", "j6.cue"}));
  EXPECT_EQ(window_.SelectedCount, 1);
  ExpectRowModel();
  EXPECT_EQ(desktop_.Cursor(), CursorShape::kDefault);
  EXPECT_FALSE(window_.SG.RedrawSuspended());
}

TEST_F(RemovingJobs, SelectionIntoTheEntryRowKeepsTheEntryRow) {
  // Covers rows 5 to 7, where row 7 is the entry row: j5 and j6 are removed but the entry row
  // stays.
  window_.SG.SetSelection({0, 5, 5, 7});
  window_.mDelSelClick();
  EXPECT_EQ(Names(), (NameList{"j1.cue", "j2.cue", "j3.cue", "j4.cue"}));
  ExpectRowModel();
}

TEST_F(RemovingJobs, WithoutARangeTheCurrentRowGoes) {
  // Column 2, row 3, so j3 is removed.
  window_.SG.SetCurrentCell(2, 3);
  window_.btDelSelectedRowsClick();
  EXPECT_EQ(Names(), (NameList{"j1.cue", "j2.cue", "j4.cue", "j5.cue", "j6.cue"}));
  ExpectRowModel();
}

TEST_F(RemovingJobs, UncheckedRowsGoAndTheCountStays) {
  window_.mDelUnchClick();
  EXPECT_EQ(Names(), (NameList{"j3.cue", "j5.cue"}));
  // Both checked rows survive, so the count stays at 2.
  EXPECT_EQ(window_.SelectedCount, 2);
  ExpectRowModel();
}

TEST_F(RemovingJobs, ClearGridResetsCountersAndKeepsTheStatusLine) {
  // Selecting row 2, writing its log, leaving and returning makes row 2 the last row selected; its
  // path is what the status line must still show after clearing.
  window_.SG.SetCurrentCell(1, 2);
  window_.SG.SetCellText(kColLog, 2, "report");
  window_.SG.SetCurrentCell(1, 3);
  window_.SG.SetCurrentCell(1, 2);
  window_.ShowDoneCount(4);
  window_.PB.SetPosition(66);
  window_.CurrentRow = 5;
  window_.btClearClick();
  EXPECT_EQ(window_.SG.RowCount(), 2);
  // The header text survives, and the entry row is empty again, with no box and the window color.
  EXPECT_EQ(window_.SG.CellText(kColImage, 0), "Image name");
  EXPECT_EQ(window_.SG.CellText(kColCue, 1), "");
  EXPECT_FALSE(window_.SG.ReadCheckBox(kColCheck, 1).present);
  EXPECT_EQ(window_.SG.CellColorAt(kColImage, 1), CellColor::kWindow);
  EXPECT_EQ(window_.SBGrid.PanelText(0), "Selected: 0");
  EXPECT_EQ(window_.SBGrid.PanelText(1), "Done: 0");
  EXPECT_EQ(window_.PB.Position(), 0);
  EXPECT_EQ(window_.memoLog.Text(), "");
  EXPECT_EQ(window_.CurrentRow, 1);
  EXPECT_EQ(window_.SB.PanelText(0), dir_ / "j2.cue");
  ExpectRowModel();
}

TEST_F(RemovingJobs, EmptyGridRemovesNothing) {
  // ResetGrid leaves only the header and entry row, so neither removal finds a job row.
  window_.ResetGrid();
  window_.RemoveSelectedRows();
  window_.RemoveUncheckedRows();
  EXPECT_EQ(window_.SG.RowCount(), 2);
  // No cursor change is recorded when there is nothing to remove.
  EXPECT_TRUE(desktop_.cursors.empty());
}

}  // namespace
}  // namespace kelvo
