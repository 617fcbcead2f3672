// A finished row in the grid: its verdict and details kept with the row, the
// reason of a failure in the memo, and the context menu's row entries.
#include <gtest/gtest.h>

#include "joblist/row_failure.h"
#include "joblist/window_fixture.h"

namespace kelvo {
namespace {

class RowActions : public test::WindowTest {
 protected:
  // Rows 1 and 2: an album, and an album with a finished run.
  RowActions() {
    window_.AppendJob(Album("a/a"));
    window_.AppendJob(Album("b/b"));
    report_ = dir_.Write("b/~b.txt", "report");
  }
  RowResult Finished(int row, RowEnd end, std::string reportFile) const {
    RowResult result;
    result.row = row;
    result.sheet = window_.SG.CellText(kColCue, row);
    result.end = end;
    result.reportFile = std::move(reportFile);
    return result;
  }
  std::string report_;
};

TEST_F(RowActions, TheVerdictMovesWithItsRowAndGoesWithIt) {
  window_.KeepRowEnd(Finished(2, RowEnd::kNotInDatabase, report_));
  EXPECT_EQ(window_.SG.CellText(kColResult, 2), "Not in database");
  window_.SG.DeleteRows(1, 1);
  ASSERT_NE(window_.SG.RowDetails(1), nullptr);
  EXPECT_EQ(window_.SG.RowDetails(1)->result.end, RowEnd::kNotInDatabase);
  EXPECT_EQ(window_.SG.CellText(kColResult, 1), "Not in database");
  EXPECT_EQ(window_.SG.RowDetails(2), nullptr);  // the entry row
  window_.ResetGrid();
  EXPECT_EQ(window_.SG.RowDetails(1), nullptr);
  EXPECT_EQ(window_.SG.CellText(kColResult, 1), "");
}

TEST_F(RowActions, RowEntriesAreEnabledForWhatTheRowHas) {
  window_.KeepRowEnd(Finished(2, RowEnd::kAccurate, report_));
  struct Case {
    int row;
    bool report, folder;
  };
  for (Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, true}, Case{3, false, false}}) {
    window_.RowPopup(c.row);
    EXPECT_EQ(window_.mOpenReport.Enabled(), c.report) << c.row;
    EXPECT_EQ(window_.mOpenFolder.Enabled(), c.folder) << c.row;
    EXPECT_EQ(window_.mCopyPath.Enabled(), c.folder) << c.row;
  }
}

TEST_F(RowActions, EntriesAndDoubleClickGoToTheDesktop) {
  window_.KeepRowEnd(Finished(2, RowEnd::kAccurate, report_));
  window_.OpenReportClick(2);
  window_.OpenFolderClick(1);
  window_.CopyPathClick(2);
  window_.SGDblClick(1);  // not run yet: nothing to open
  window_.SGDblClick(2);
  EXPECT_EQ(desktop_.opened, (std::vector<std::string>{report_, dir_ / "a", report_}));
  EXPECT_EQ(desktop_.clipboard, dir_ / "b/b.cue");
  EXPECT_TRUE(desktop_.messages.empty());
}

TEST_F(RowActions, AReportThatIsGoneIsSaidSo) {
  window_.KeepRowEnd(Finished(2, RowEnd::kAccurate, dir_ / "b/~gone.txt"));
  window_.OpenReportClick(2);
  EXPECT_TRUE(desktop_.opened.empty());
  ASSERT_EQ(desktop_.messages.size(), 1u);
  EXPECT_EQ(desktop_.messages[0].text, "File not found\r\n" + dir_ / "b/~gone.txt");
}

// When no program opens a report or a folder the window says so: in a box,
// or during a batch (which a box would hold up) in the status line.
TEST_F(RowActions, NoProgramToOpenWithIsSaidSo) {
  window_.KeepRowEnd(Finished(2, RowEnd::kAccurate, report_));
  desktop_.openFailure = "xdg-open: no method available for opening it";
  window_.OpenReportClick(2);
  window_.OpenFolderClick(1);
  ASSERT_EQ(desktop_.messages.size(), 2u);
  EXPECT_EQ(desktop_.messages[0].text, "No program could open\r\n" + report_ + "\r\n" + desktop_.openFailure);
  EXPECT_EQ(desktop_.messages[0].caption, "Error!");
  EXPECT_EQ(desktop_.messages[1].text, "No program could open\r\n" + dir_ / "a" + "\r\n" + desktop_.openFailure);

  window_.BatchRunning = true;
  window_.SGDblClick(2);
  window_.BatchRunning = false;
  EXPECT_EQ(desktop_.messages.size(), 2u);
  EXPECT_EQ(window_.SB.PanelText(0), "No program could open " + report_);
}

// A row without a report explains itself with its process-log lines; a row
// with one shows its report.
TEST_F(RowActions, SelectingAFailedRowShowsWhy) {
  JobRowDetails failed{
      Finished(1, RowEnd::kError, ""), {"File: /m/a.cue", "[x] Unpacker -> image not found"}, false, ""};
  window_.SG.SetRowDetails(1, std::make_shared<const JobRowDetails>(failed));
  JobRowDetails done{Finished(2, RowEnd::kNotAccurate, report_), {"File: /m/b.cue"}, false, ""};
  window_.SG.SetRowDetails(2, std::make_shared<const JobRowDetails>(done));
  window_.SG.SetCellText(kColLog, 2, "the report");
  window_.SG.SetCurrentCell(2, 1);
  EXPECT_EQ(window_.memoLog.Text(), "File: /m/a.cue\r\n[x] Unpacker -> image not found\r\n");
  EXPECT_EQ(RowFailureText(window_.SG, 1), window_.memoLog.Text());
  window_.SG.SetCurrentCell(2, 2);
  EXPECT_EQ(window_.memoLog.Text(), "the report");
  EXPECT_EQ(RowFailureText(window_.SG, 2), "");
}

}  // namespace
}  // namespace kelvo
