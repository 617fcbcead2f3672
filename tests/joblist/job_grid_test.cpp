/*
 * Tests JobGrid on its own: its fixed header and entry rows, deleting rows together with their
 * cells, check boxes, selection ranges, moving the current cell, scrolling a row into view and
 * nested redraw suspension. GridWithJobs builds the starting state, and rows are identified by the
 * text in the cue column.
 */
#include "joblist/job_grid.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/grid_observer_stub.h"

namespace kelvo {
namespace {

// A grid with n job rows named "r1".."rn" in column 1, rows 2 and 4 checked.
JobGrid GridWithJobs(int n) {
  // n job rows plus header row 0 and the entry row at n+1.
  JobGrid grid;
  grid.SetRowCount(n + 2);
  for (int r = 1; r <= n; ++r) {
    grid.SetCellText(kColCue, r, "r" + std::to_string(r));
    grid.PutCheckBox(kColCheck, r, r == 2 || r == 4);
    // Odd rows are yellow and even rows aqua, so a moved row can also be recognised by its color.
    grid.SetCellColor(kColImage, r, r % 2 ? CellColor::kYellow : CellColor::kAqua);
  }
  return grid;
}

TEST(JobGrid, StartsWithHeaderAndEntryRowOnly) {
  JobGrid grid;
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_FALSE(grid.ReadCheckBox(kColCheck, 1).present);
  // Row 7 lies beyond the two rows of an empty grid.
  EXPECT_FALSE(grid.ReadCheckBox(kColCheck, 7).present);  // beyond the grid reads as none
}

TEST(JobGrid, DeletedRowsTakeTheirCellsAlongAndLaterRowsMoveUp) {
  JobGrid grid = GridWithJobs(5);
  // Removes rows 2 and 3 (r2 and r3) of seven. r4 moves up to row 2 with its check and aqua color,
  // and row 4 becomes the entry row.
  grid.DeleteRows(2, 2);
  ASSERT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.CellText(kColCue, 1), "r1");
  EXPECT_EQ(grid.CellText(kColCue, 2), "r4");
  EXPECT_TRUE(grid.ReadCheckBox(kColCheck, 2).checked);
  EXPECT_EQ(grid.CellColorAt(kColImage, 2), CellColor::kAqua);
  EXPECT_EQ(grid.CellText(kColCue, 3), "r5");
  EXPECT_FALSE(grid.ReadCheckBox(kColCheck, 4).present);  // the entry row
}

TEST(JobGrid, NeverDropsBelowHeaderAndEntryRow) {
  JobGrid grid = GridWithJobs(2);
  // Asks for ten rows starting at row 1 of a four-row grid; the deletion is cut short so that the
  // header and an empty entry row remain.
  grid.DeleteRows(1, 10);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.CellText(kColCue, 1), "");
  EXPECT_FALSE(grid.ReadCheckBox(kColCheck, 1).present);
}

TEST(JobGrid, WriteCheckBoxOnlyChangesExistingBoxes) {
  JobGrid grid = GridWithJobs(1);
  EXPECT_TRUE(grid.WriteCheckBox(kColCheck, 1, true));
  EXPECT_TRUE(grid.ReadCheckBox(kColCheck, 1).checked);
  // Row 2 is the entry row, which has no box, so the write fails and no box appears.
  EXPECT_FALSE(grid.WriteCheckBox(kColCheck, 2, true));
  EXPECT_FALSE(grid.ReadCheckBox(kColCheck, 2).present);
}

TEST(JobGrid, RowInSelectionCoversTheRangeOrTheCurrentRow) {
  JobGrid grid = GridWithJobs(6);
  // Arguments are column then row, as in onSelectCell's (c, r); with no range set, only row 3
  // counts.
  grid.SetCurrentCell(1, 3);
  std::vector<bool> inSelection;
  for (int r = 0; r < grid.RowCount(); ++r) inSelection.push_back(grid.RowInSelection(r));
  EXPECT_EQ(inSelection, (std::vector<bool>{false, false, false, true, false, false, false, false}));
  // The rows come from the second and fourth fields, here 5 then 2, and the range covers rows 2 to
  // 5 in either order.
  grid.SetSelection({2, 5, 1, 2});  // dragged upwards
  EXPECT_FALSE(grid.RowInSelection(1));
  EXPECT_TRUE(grid.RowInSelection(2));
  EXPECT_TRUE(grid.RowInSelection(5));
  EXPECT_FALSE(grid.RowInSelection(6));
}

TEST(JobGrid, MovingTheCurrentCellFiresSelectCellOnce) {
  JobGrid grid = GridWithJobs(3);
  std::vector<std::pair<int, int>> fired;
  grid.onSelectCell = [&](int c, int r) { fired.emplace_back(c, r); };
  grid.SetCurrentCell(2, 3);
  // Setting the same cell again does not fire a second time.
  grid.SetCurrentCell(2, 3);
  EXPECT_EQ(fired, (std::vector<std::pair<int, int>>{{2, 3}}));
}

TEST(JobGrid, BringIntoView) {
  struct Case {
    const char* what;
    int jobs, visible, top, currentRow, row;
    int expectTop, expectRow;
  } cases[] = {
      {"visible row stays, column 0 current", 30, 10, 1, 5, 7, 1, 5},
      {"row below the view is centred", 30, 10, 1, 5, 20, 15, 20},
      {"row above the view is centred", 30, 10, 15, 16, 3, 1, 3},
      {"centring stops at the end", 30, 10, 1, 1, 30, 23, 30},
      {"odd visible count rounds down", 30, 7, 1, 1, 12, 9, 12},
      {"last visible row counts as visible", 30, 10, 5, 6, 14, 5, 6},
      {"first row below the view moves", 30, 10, 5, 6, 15, 10, 15},
      {"row beyond the grid does nothing", 30, 10, 1, 3, 40, 1, 3},
  };
  // Worked case: row 20 with ten visible rows gives top 20 - 10/2 = 15, and seven visible rows
  // give 7/2 = 3, so row 12 gets top 9. A row already in view leaves both top and current row
  // unchanged.
  for (const auto& c : cases) {
    JobGrid grid = GridWithJobs(c.jobs);
    grid.SetVisibleRowCount(c.visible);
    grid.SetTopRow(c.top);
    grid.SetCurrentCell(2, c.currentRow);
    grid.SetLeftCol(3);
    grid.BringIntoView(c.row);
    EXPECT_EQ(grid.TopRow(), c.expectTop) << c.what;
    EXPECT_EQ(grid.Row(), c.expectRow) << c.what;
    // Column 0 and left column 1 are checked only for rows inside the grid, because the
    // out-of-range case changes nothing.
    if (c.row < grid.RowCount()) {
      EXPECT_EQ(grid.Col(), 0) << c.what;
      EXPECT_EQ(grid.LeftCol(), 1) << c.what;
    }
  }
}

TEST(JobGrid, RedrawSuspensionNestsAndTheOutermostResumeRedraws) {
  struct Recorder : test::GridObserverStub {
    std::vector<bool> suspended;
    void RedrawSuspended(bool s) override { suspended.push_back(s); }
  } recorder;
  JobGrid grid;
  grid.SetObserver(&recorder);
  // Only the first suspend and the outermost resume reach the observer; the inner pair and the
  // extra resume record nothing.
  grid.SuspendRedraw();
  grid.SuspendRedraw();
  grid.ResumeRedraw();
  EXPECT_TRUE(grid.RedrawSuspended());
  grid.ResumeRedraw();
  grid.ResumeRedraw();  // unbalanced resume is harmless
  EXPECT_FALSE(grid.RedrawSuspended());
  EXPECT_EQ(recorder.suspended, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace kelvo
