/*
 * Tests the job-list window's grid handlers on a TfmMain built over a fake desktop: ticking rows
 * with and without their image, the selection counter, the cell that feeds the memo and status
 * bar, the context menu, and the column widths on resize. AddRow writes each job straight into the
 * grid above the empty entry row, with its sheet in a temporary folder naming an image beside it.
 * Click copies the grid's order of work: it flips the box first, then calls the handler. The width
 * tests attach a GridObserverStub, whose contentWidths tell the window how wide the Result
 * column's text is.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "joblist/main_window.h"
#include "joblist/row_failure.h"
#include "support/fake_desktop.h"
#include "support/grid_observer_stub.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

class GridHandlers : public ::testing::Test {
 protected:
  // A job row for a sheet; the image exists when withImage is set.
  int AddRow(const std::string& name, bool withImage, bool checked) {
    std::string cue = dir_.Write(name + ".cue", "FILE \"" + name + ".flac\" WAVE\r\n");
    if (withImage) dir_.Write(name + ".flac", "fLaC");
    // The grid's last row is the empty entry row. The new job takes its place, and the count grows
    // by one so that a fresh entry row follows it.
    int row = window_.SG.RowCount() - 1;
    window_.SG.SetCellText(kColCue, row, cue);
    window_.SG.PutCheckBox(kColCheck, row, checked);
    // SelectedCount is kept in step with rows added ticked, as the handlers would keep it.
    if (checked) ++window_.SelectedCount;
    window_.SG.SetRowCount(row + 2);
    return row;
  }
  // What the grid does on a click: flip the box, then call the handler.
  void Click(int row) {
    // The box is flipped before the handler runs, and the handler gets the new state. It may clear
    // the box again, as it does when the image is gone.
    bool now = !window_.SG.ReadCheckBox(kColCheck, row).checked;
    window_.SG.WriteCheckBox(kColCheck, row, now);
    window_.SGCheckBoxClick(kColCheck, row, now);
  }
  bool Checked(int row) const { return window_.SG.ReadCheckBox(kColCheck, row).checked; }

  test::TempDir dir_;
  test::FakeDesktop desktop_;
  // Members are built in the order they are declared, so desktop_ exists before window_ takes it.
  TfmMain window_{desktop_, {}};
};

TEST_F(GridHandlers, HeaderRowAndCountersAtStart) {
  // Row 0 is the header row, so job rows start at 1.
  EXPECT_EQ(window_.SG.CellText(kColCue, 0), "CUE-file");
  EXPECT_EQ(window_.SG.CellText(kColLog, 0), "Kelvo-log");
  EXPECT_EQ(window_.SBGrid.PanelText(0), "Selected: 0");
  EXPECT_EQ(window_.SBGrid.PanelText(1), "Done: 0");
}

TEST_F(GridHandlers, CheckingARowWhoseImageExistsCountsIt) {
  int row = AddRow("found", true, false);
  Click(row);
  EXPECT_TRUE(Checked(row));
  EXPECT_EQ(window_.SelectedCount, 1);
  EXPECT_EQ(window_.SBGrid.PanelText(0), "Selected: 1");
  EXPECT_EQ(window_.SG.CellText(kColImage, row), "Name -> OK");
  EXPECT_EQ(window_.SG.CellColorAt(kColImage, row), CellColor::kAqua);
}

TEST_F(GridHandlers, CheckingARowWhoseImageIsGoneClearsTheBoxAgain) {
  int row = AddRow("gone", false, false);
  // The image cell already says OK, which shows that ticking checks the image again instead of
  // trusting earlier text.
  window_.SG.SetCellText(kColImage, row, "Name -> OK");
  Click(row);
  EXPECT_FALSE(Checked(row));
  EXPECT_EQ(window_.SelectedCount, 0);
  EXPECT_EQ(window_.SG.CellText(kColImage, row), "Error!");
  EXPECT_EQ(window_.SG.CellColorAt(kColImage, row), CellColor::kYellow);
}

TEST_F(GridHandlers, UncheckingLowersTheCountAndKeepsTheImageCell) {
  int row = AddRow("a", true, true);
  window_.SG.SetCellText(kColImage, row, "Name -> OK");
  window_.SG.SetCellColor(kColImage, row, CellColor::kAqua);
  std::remove((dir_ / "a.flac").c_str());  // no re-check on unchecking
  Click(row);
  EXPECT_FALSE(Checked(row));
  EXPECT_EQ(window_.SelectedCount, 0);
  EXPECT_EQ(window_.SBGrid.PanelText(0), "Selected: 0");
  EXPECT_EQ(window_.SG.CellText(kColImage, row), "Name -> OK");
}

TEST_F(GridHandlers, ClicksDuringABatchChangeNothing) {
  int on = AddRow("on", true, true);
  int off = AddRow("off", true, false);
  // While a batch runs, the handler undoes the flip. Both boxes keep their old state, the count
  // stays at 1, and no image is checked, so the off row's image cell stays empty.
  window_.BatchRunning = true;
  Click(on);
  Click(off);
  EXPECT_TRUE(Checked(on));
  EXPECT_FALSE(Checked(off));
  EXPECT_EQ(window_.SelectedCount, 1);
  EXPECT_EQ(window_.SG.CellText(kColImage, off), "");
}

TEST_F(GridHandlers, UnreadableSheetIsAnImageError) {
  int row = AddRow("x", true, false);
  std::string cue = dir_ / "locked.cue";
  // The link gives a sheet path that exists but cannot be read as a sheet.
  ASSERT_EQ(::symlink("/proc/self/mem", cue.c_str()), 0);
  // CheckRowImage returns false and writes the reason into the given row's cells, even though the
  // path is not the row's own sheet.
  EXPECT_FALSE(window_.CheckRowImage(row, cue));
  EXPECT_EQ(window_.SG.CellText(kColImage, row), "Error!");
  EXPECT_TRUE(window_.SG.CellText(kColResult, row).starts_with("Error: the CUE sheet cannot be read"))
      << window_.SG.CellText(kColResult, row);
}

TEST_F(GridHandlers, FolderNamedLikeTheImageIsNotAnImage) {
  int row = AddRow("d", false, false);
  // A folder with the image's name does not count as the image.
  dir_.MakeDir("d.flac");
  EXPECT_FALSE(window_.CheckRowImage(row, window_.SG.CellText(kColCue, row)));
}

TEST_F(GridHandlers, SelectingACellShowsTheReportAndThePath) {
  int row = AddRow("a", true, true);
  window_.SG.SetCellText(kColLog, row, "/m/a.flac\r\nTrack 1 ->> accurate");
  // The hidden log column's report goes to the memo, and the row's sheet path goes to the first
  // status panel.
  window_.SG.SetCurrentCell(3, row);
  EXPECT_EQ(window_.memoLog.Text(), "/m/a.flac\r\nTrack 1 ->> accurate");
  EXPECT_EQ(window_.SB.PanelText(0), window_.SG.CellText(kColCue, row));
  window_.SG.SetCurrentCell(3, row + 1);  // the entry row
  // The entry row has no report, so the memo and the panel are both cleared.
  EXPECT_EQ(window_.memoLog.Text(), "");
  EXPECT_EQ(window_.SB.PanelText(0), "");
}

TEST_F(GridHandlers, OnlyTheCuePathColumnMayBeResized) {
  // Only kColCue may be resized; every other column reports false.
  for (int col = 0; col < kGridColumnCount; ++col) EXPECT_EQ(window_.SGColumnSize(col), col == kColCue) << col;
}

TEST_F(GridHandlers, ContextMenuNeedsJobsAndNoBatch) {
  struct Case {
    bool withJob, batch, enabled;
  } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
  for (const auto& c : cases) {
    TfmMain fresh{desktop_, {}};
    // Three rows are the header, one job and the entry row.
    if (c.withJob) fresh.SG.SetRowCount(3);
    fresh.BatchRunning = c.batch;
    fresh.GridPopupPopup();
    EXPECT_EQ(fresh.mDelSel.Enabled(), c.enabled);
    EXPECT_EQ(fresh.mDelUnch.Enabled(), c.enabled);
  }
}

TEST_F(GridHandlers, ColumnLayoutFillsTheGridWhenSynchronised) {
  window_.SG.SetClientWidth(800);
  window_.SG.SetColWidth(kColLog, 50);
  window_.FormResize();
  EXPECT_EQ(window_.SG.ColWidth(kColCheck), 25);
  // The four fixed columns take 25 + 90 + 130 + 90 = 335. The log column is hidden at 0 even
  // though it was set to 50, and the sheet column fills the rest.
  EXPECT_EQ(window_.SG.ColWidth(kColCue), 800 - 25 - 90 - 130 - 90 - kResultColWidth);
  EXPECT_EQ(window_.SG.ColWidth(kColImage), 90);
  EXPECT_EQ(window_.SG.ColWidth(kColUnpack), 130);
  EXPECT_EQ(window_.SG.ColWidth(kColTest), 90);
  EXPECT_EQ(window_.SG.ColWidth(kColLog), 0);
  EXPECT_EQ(window_.SG.ColWidth(kColResult), kResultColWidth);

  // While the columns are not synchronised, a resize keeps the width the user dragged.
  window_.SyncColumns = false;
  window_.SG.SetColWidth(kColCue, 333);  // dragged by the user
  window_.SG.SetClientWidth(800);
  window_.FormResize();
  EXPECT_EQ(window_.SG.ColWidth(kColCue), 333);

  window_.SyncColumns = true;
  window_.SG.SetClientWidth(900);
  window_.FormResize();
  EXPECT_EQ(window_.SG.ColWidth(kColCue), 900 - 335 - kResultColWidth);

  // Not synchronised from the start: the first layout still fills the grid.
  TfmMain fresh{desktop_, {}};
  // The first layout fills the grid even before any synchronisation.
  fresh.SyncColumns = false;
  fresh.SG.SetClientWidth(800);
  fresh.FormResize();
  EXPECT_EQ(fresh.SG.ColWidth(kColCue), 800 - 335 - kResultColWidth);
}

// A sheet whose images cannot be unpacked says why as it is added: in its
// "Result" cell, and in the lines the memo and the "Error!" tooltip show.
TEST_F(GridHandlers, ASheetThatCannotRunSaysWhyAsItIsAdded) {
  dir_.Write("tracks/01.flac", "fLaC");
  dir_.Write("tracks/02.ogg", "OggS");
  struct Case {
    const char* what;
    std::string name, text, result;
  } const cases[] = {
      {"image missing", "missing.cue", "FILE \"missing.flac\" WAVE\r\n", "Error: image not found: missing.flac"},
      {"no FILE line", "empty.cue", "REM nothing\r\n", "Error: the CUE sheet names no image"},
      {"one of two track files missing", "tracks/two.cue", "FILE \"01.flac\" WAVE\r\nFILE \"02.flac\" WAVE\r\n",
       "Error: image not found: 02.flac"},
      {"a track file no decoder reads", "tracks/odd.cue", "FILE \"01.flac\" WAVE\r\nFILE \"02.ogg\" WAVE\r\n",
       "Error: no decoder for the image: 02.ogg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string cue = dir_.Write(c.name, c.text);
    ASSERT_TRUE(window_.AppendJob(cue));
    // The new job sits just above the entry row.
    int row = window_.SG.RowCount() - 2;
    EXPECT_EQ(window_.SG.CellText(kColImage, row), kError);
    EXPECT_EQ(window_.SG.CellText(kColResult, row), c.result);
    // RowFailureText drops "Error: ", capitalises the first letter, and puts the File line first.
    // For example, "Error: image not found: missing.flac" becomes "Image not found: missing.flac",
    // and each line ends in CRLF.
    std::string why = c.result.substr(std::string("Error: ").size());
    why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    EXPECT_EQ(RowFailureText(window_.SG, row), "File: " + cue + "\r\n" + why + "\r\n");
  }
}

// Once the image is there, ticking the row clears the reason; a row that
// ran keeps its verdict when a later check of its image fails.
TEST_F(GridHandlers, TheReasonGoesWhenTheImageComesAndAVerdictStays) {
  std::string cue = dir_.Write("late.cue", "FILE \"late.flac\" WAVE\r\n");
  // Row 0 is the header, so the first job added is row 1.
  window_.AppendJob(cue);
  EXPECT_EQ(window_.SG.CellText(kColResult, 1), "Error: image not found: late.flac");
  dir_.Write("late.flac", "fLaC");
  Click(1);
  EXPECT_TRUE(Checked(1));
  EXPECT_EQ(window_.SG.CellText(kColResult, 1), "");
  EXPECT_EQ(window_.SG.RowDetails(1), nullptr);

  // A row that has run keeps its end in RowDetails, which is what the later check must not erase.
  RowResult ran;
  ran.row = 1;
  ran.end = RowEnd::kNotAccurate;
  window_.KeepRowEnd(ran);
  std::string verdict = window_.SG.CellText(kColResult, 1);
  std::remove((dir_.Path() + "/late.flac").c_str());
  // The first click unticks without a check. The second ticks, the check finds no image, and the
  // box is cleared again. The Result cell and the kept end survive both clicks.
  Click(1);
  Click(1);
  EXPECT_FALSE(Checked(1));
  EXPECT_EQ(window_.SG.CellText(kColResult, 1), verdict);
  EXPECT_EQ(window_.SG.RowDetails(1)->result.end, RowEnd::kNotAccurate);
}

// "Result" widens to its longest verdict, within its maximum and as far as
// "CUE-file" keeps its minimum; in a narrower grid "Result" gives way first,
// down to its icon, and "CUE-file" keeps the rest.
TEST_F(GridHandlers, ResultColumnWidensToItsLongestVerdictWhereThereIsRoom) {
  // These are the fixed widths of the check, image, unpack and test columns, 335 in all.
  constexpr int kOthers = 25 + 90 + 130 + 90;
  struct Case {
    const char* what;
    int client, content, result;
  } const cases[] = {
      {"short verdicts", 1100, 120, kResultColWidth},
      {"a long verdict in a wide window", 1100, 240, 240},
      {"longer than the maximum", 1100, 600, kMaxResultColWidth},
      {"the sheet column keeps its minimum", kOthers + kMinCueColWidth + 200, 240, 200},
      {"Result gives way first", kOthers + kMinCueColWidth + 100, 120, 100},
      {"the default window: Result down to its icon", 548, 240, kResultIconColWidth},
      {"the side panel shown too", 516, 240, kResultIconColWidth},
  };
  test::GridObserverStub view;
  window_.SG.SetObserver(&view);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The stub tells the window how wide the longest verdict in Result is.
    view.contentWidths[kColResult] = c.content;
    window_.SG.SetClientWidth(c.client);
    window_.FormResize();
    EXPECT_EQ(window_.SG.ColWidth(kColResult), c.result);
    // Whatever Result gets, "CUE-file" takes the rest of the client width. For example, at 1100
    // with Result at 240, "CUE-file" gets 1100 − 335 − 240 = 525.
    EXPECT_EQ(window_.SG.ColWidth(kColCue), c.client - kOthers - c.result);
  }
  window_.SG.SetObserver(nullptr);
}

// When a row ends with a longer verdict the column grows at once, taking the
// room from "CUE-file" only while the columns are synchronised; a shorter one
// leaves the widths alone.
TEST_F(GridHandlers, ResultColumnGrowsAsVerdictsArriveAndNeverShrinks) {
  test::GridObserverStub view;
  window_.SG.SetObserver(&view);
  window_.SG.SetClientWidth(1000);
  window_.FormResize();
  // The columns stay synchronised, so later growth may still take room from this dragged width.
  window_.SG.SetColWidth(kColCue, 400);  // dragged by the user

  view.contentWidths[kColResult] = 250;
  window_.FitResultColumn(1);
  EXPECT_EQ(window_.SG.ColWidth(kColResult), 250);
  // Result grows from its default kResultColWidth to 250, and "CUE-file" gives up exactly that
  // difference.
  EXPECT_EQ(window_.SG.ColWidth(kColCue), 400 - (250 - kResultColWidth));

  view.contentWidths[kColResult] = 100;
  window_.FitResultColumn(1);
  EXPECT_EQ(window_.SG.ColWidth(kColResult), 250);

  // Once not synchronised, Result still grows, but the room no longer comes from "CUE-file".
  window_.SyncColumns = false;
  int cue = window_.SG.ColWidth(kColCue);
  view.contentWidths[kColResult] = 300;
  window_.FitResultColumn(1);
  EXPECT_EQ(window_.SG.ColWidth(kColResult), 300);
  EXPECT_EQ(window_.SG.ColWidth(kColCue), cue);
  window_.SG.SetObserver(nullptr);
}

// "[*]" ticks every unticked row whose image passes the check; once every
// such row is ticked, the next click unticks them all.
TEST_F(GridHandlers, HeaderClickTicksEveryTickableRowThenUnticksAll) {
  int ready = AddRow("ready", true, false);
  int ticked = AddRow("ticked", true, true);
  int missing = AddRow("missing", false, false);
  int appeared = AddRow("appeared", true, false);
  window_.SG.SetCellText(kColImage, appeared, kError);  // its image came later

  // Each unticked row's image is checked again, so "appeared" passes despite its stale kError.
  // "missing" fails and stays unticked, and "ticked" only counts.
  window_.SGHeaderCheckClick();
  EXPECT_TRUE(Checked(ready) && Checked(ticked) && Checked(appeared));
  EXPECT_FALSE(Checked(missing));
  EXPECT_EQ(window_.SG.CellText(kColImage, appeared), kImageOk);
  EXPECT_EQ(window_.SG.CellText(kColImage, missing), kError);
  EXPECT_EQ(window_.SelectedCount, 3);
  EXPECT_EQ(window_.SBGrid.PanelText(0), "Selected: 3");

  window_.SGHeaderCheckClick();
  for (int row : {ready, ticked, missing, appeared}) EXPECT_FALSE(Checked(row)) << row;
  EXPECT_EQ(window_.SelectedCount, 0);
  EXPECT_EQ(window_.SBGrid.PanelText(0), "Selected: 0");
  // The entry row never gets a box, neither when ticking all nor when unticking all.
  EXPECT_FALSE(window_.SG.ReadCheckBox(kColCheck, window_.SG.RowCount() - 1).present) << "the entry row";

  // During a batch the header click changes neither the boxes nor the count.
  window_.BatchRunning = true;
  window_.SGHeaderCheckClick();
  EXPECT_FALSE(Checked(ready));
  EXPECT_EQ(window_.SelectedCount, 0);
}

}  // namespace
}  // namespace kelvo
