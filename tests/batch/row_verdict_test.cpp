// What a batch leaves in the window beyond the stage cells: each row's
// verdict in "Result", the process-log lines of a failed row, the summary
// at the batch's end (and on the desktop when the window is elsewhere), and
// a progress bar and title that move during an album.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "batch/batch_fixture.h"
#include "support/codec_fixture.h"
#include "support/pcm_fixture.h"

namespace kelvo {
namespace {

using Lines = std::vector<std::string>;

class RowVerdict : public test::BatchTest {
 protected:
  // The stand-in verifier answers per album folder: exit status and the
  // findings it writes to the descriptor the batch gives it.
  RowVerdict() {
    Verifier(R"(echo "arcue title"
case "$1" in
  */Good/*) printf '{"lookup":"found","tracks":[{"status":"accurate","confidence":12},{"status":"accurate","confidence":15}]}' >&3; exit 0;;
  */Pressing/*) printf '{"lookup":"found","tracks":[{"status":"accurate","confidence":9,"offset":667}]}' >&3; exit 0;;
  */Bad/*) printf '{"lookup":"found","tracks":[{"status":"accurate","confidence":3},{"status":"not-accurate"},{"status":"not-accurate"}]}' >&3; exit 1;;
  */Unknown/*) printf '{"lookup":"not-found"}' >&3; exit 2;;
esac
exit 3)");
  }
};

TEST_F(RowVerdict, EveryRowShowsHowItEndedAndTheBatchSumsUp) {
  struct Case {
    bool active;
    size_t notifications;
  };
  for (Case c : {Case{true, 0}, Case{false, 1}}) {
    window_.ResetGrid();
    for (const char* folder : {"Good", "Pressing", "Bad", "Unknown", "Missing", "Again"}) {
      Add(Album(folder, std::string(folder) + ".wav"));
    }
    std::remove((music_ / "Missing/Missing.wav").c_str());
    // Verdicts of earlier runs: a row that runs again loses its verdict as
    // it starts; a row outside the batch keeps it.
    for (int row : {1, 6}) window_.SG.SetCellText(kColResult, row, "Accurate (99)");
    window_.SG.WriteCheckBox(kColCheck, 6, false);
    --window_.SelectedCount;
    Lines whileRunning;
    loop_.SetHook([&] {
      int row = window_.CurrentRow;
      bool started = row >= 1 && row <= 5 && !Cell(kColUnpack, row).empty();
      if (window_.BatchRunning && started) whileRunning.push_back(Cell(kColResult, row));
    });
    desktop_.active = c.active;
    desktop_.notifications.clear();
    window_.btCheckClick();
    loop_.SetHook(nullptr);

    const Lines expected = {"Accurate (12)", "Accurate, other pressing +667 (9)", "2 of 3 NOT accurate",
                            "Not in database", "Error: image not found"};
    for (int row = 1; row <= 5; ++row) {
      EXPECT_EQ(Cell(kColResult, row), expected[row - 1]) << row;
      ASSERT_NE(window_.SG.RowDetails(row), nullptr) << row;
    }
    EXPECT_EQ(window_.SG.RowDetails(2)->result.reportFile, music_ / "Pressing/~Pressing.txt");
    EXPECT_EQ(Cell(kColResult, 6), "Accurate (99)");
    EXPECT_FALSE(whileRunning.empty());
    EXPECT_EQ(std::count(whileRunning.begin(), whileRunning.end(), "Accurate (99)"), 0);
    std::string summary = "2 accurate \u00b7 1 NOT accurate \u00b7 1 not in database \u00b7 1 error";
    EXPECT_EQ(window_.SB.PanelText(0), summary);
    ASSERT_EQ(desktop_.notifications.size(), c.notifications);
    if (c.notifications) {
      EXPECT_EQ(desktop_.notifications[0].second, summary);
    }
  }
}

// A row that fails before the verifier runs explains itself in the memo with
// its own lines of the process log; the next row's lines are not among them.
TEST_F(RowVerdict, AFailedRowKeepsItsProcessLogLines) {
  std::string missing = Album("Missing", "Missing.wav");
  std::string damaged = music_.Write("Damaged/album.cue", "FILE \"Damaged.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n");
  music_.Write("Damaged/Damaged.flac", "fLaC, and then nothing a decoder could read");
  Add(missing);
  Add(damaged);
  Add(Album("Good", "Good.wav"));
  std::remove((music_ / "Missing/Missing.wav").c_str());
  window_.btCheckClick();

  struct Case {
    int row;
    std::string line;
  };
  for (const Case& c :
       {Case{1, "Unpacker -> error unpacking. File not found:"}, Case{2, "Unpacker -> unpacking error:"}}) {
    window_.SG.SetCurrentCell(1, c.row);
    ASSERT_NE(window_.SG.RowDetails(c.row), nullptr) << c.row;
    const Lines& lines = window_.SG.RowDetails(c.row)->logLines;
    EXPECT_EQ(lines.front(), "File: " + Cell(kColCue, c.row));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.ends_with(c.line); }))
        << window_.memoLog.Text();
    EXPECT_EQ(window_.memoLog.Text(), JoinCrLf(lines));
    for (const std::string& line : lines) EXPECT_EQ(line.find("Good"), std::string::npos) << line;
  }
  // The decoder's own words follow the error line.
  EXPECT_NE(window_.memoLog.Text().find("FLAC"), std::string::npos) << window_.memoLog.Text();
  window_.SG.SetCurrentCell(1, 3);
  EXPECT_EQ(window_.memoLog.Text(), Cell(kColLog, 3));
}

// A row outside the next batch keeps its report, and a failed one its
// reasons, for as long as it stays in the grid, although the batch empties
// every row's report cell as it starts.
TEST_F(RowVerdict, RowsKeepTheirReportsThroughLaterBatches) {
  Add(Album("Good", "Good.wav"));
  Add(Album("Bad", "Bad.wav"));
  Add(Album("Missing", "Missing.wav"));
  std::remove((music_ / "Missing/Missing.wav").c_str());
  window_.btCheckClick();
  std::vector<std::string> shown;
  for (int row = 1; row <= 3; ++row) {
    window_.SG.SetCurrentCell(1, row);
    shown.push_back(window_.memoLog.Text());
  }
  EXPECT_NE(shown[0].find("Good/Good.wav"), std::string::npos) << shown[0];
  EXPECT_NE(shown[2].find("File not found"), std::string::npos) << shown[2];

  // Two more batches of the second row alone.
  for (int run = 0; run < 2; ++run) {
    window_.SG.WriteCheckBox(kColCheck, 2, true);
    window_.SelectedCount = 1;
    window_.btCheckClick();
    EXPECT_EQ(Cell(kColLog, 1), "");
  }
  for (int row = 1; row <= 3; ++row) {
    window_.SG.SetCurrentCell(1, row);
    EXPECT_EQ(window_.memoLog.Text(), shown[static_cast<size_t>(row) - 1]) << row;
  }
}

// The bar and the title count the unpacked part of the album in hand.
TEST_F(RowVerdict, ProgressMovesDuringAnAlbum) {
  test::PcmFormat cd;
  std::string wav = test::WavFile(cd, test::SynthesisePcm(cd, 44100 * 40));
  music_.Write("Long/album.cue", "FILE \"Long.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n");
  test::MakeFlac(music_, "Long/Long.flac", wav);
  Add(music_ / "Long/album.cue");
  Add(Album("Short", "Short.wav"));
  std::vector<int> positions;
  std::vector<int> percents;
  window_.onUnpackProgress = [&](int row, int percent) {
    EXPECT_EQ(row, 1);
    EXPECT_EQ(window_.SG.CellProgress(kColUnpack, 1), percent);
    positions.push_back(window_.PB.Position());
    percents.push_back(percent);
    EXPECT_EQ(desktop_.title, "KelvoTest: " + std::to_string(window_.PB.Position()) + "%");
  };
  window_.btCheckClick();

  ASSERT_GE(positions.size(), 3u);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](int p) { return p > 0 && p < 50; }))
      << ::testing::PrintToString(positions);
  EXPECT_LE(positions.back(), 50);
  for (size_t i = 0; i < percents.size(); ++i) EXPECT_NEAR(positions[i], percents[i] / 2.0, 1);
  EXPECT_EQ(window_.SG.CellProgress(kColUnpack, 1), -1);  // the bar goes with the unpacking
  EXPECT_EQ(Cell(kColUnpack, 1), "[.flac] -> [.wav]: OK");
}

TEST_F(RowVerdict, AStoppedBatchSaysSo) {
  Add(Album("Good", "Good.wav"));
  Add(Album("Bad", "Bad.wav"));
  window_.onRowFinished = [&](const RowResult& result) {
    if (result.row == 1) window_.btStopClick();
  };
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColResult, 1), "Accurate (12)");
  EXPECT_EQ(Cell(kColResult, 2), "Stopped");
  EXPECT_EQ(window_.SB.PanelText(0), "1 accurate \u00b7 1 stopped");
}

}  // namespace
}  // namespace kelvo
