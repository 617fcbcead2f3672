// The live status line of kelvo-batch: what it says, how it fits a narrow
// terminal, and that it is shown on a terminal only.
#include "headless/status_line.h"

#include <gtest/gtest.h>

#include "headless/kelvo_batch_fixture.h"

namespace kelvo {
namespace {

using std::chrono::seconds;

TEST(StatusLine, AlbumStageCountAndTime) {
  // Fifteen sheets in all, two already done; with no row running, the text is only the count and
  // the elapsed time as m:ss.
  StatusLine line(15, 2);
  EXPECT_EQ(line.Text(seconds(3), 80), "2 of 15 | 0:03");
  line.RowStarted(3, "/music/Artist/Album CD1.cue");
  EXPECT_EQ(line.Text(seconds(42), 80), "2 of 15 | 0:42 | Album CD1.cue: checking the image");
  line.RowProgress(3, 45);
  EXPECT_EQ(line.Text(seconds(62), 80), "2 of 15 | 1:02 | Album CD1.cue: unpacking 45 %");
  // Row 4 starts while row 3 still runs, so the line names the row started last and counts the
  // other as "+1 more".
  line.RowStarted(4, "/music/B/Caf\xC3\xA9.cue");
  line.CellChanged(4, StageColumn::kTest, {kProcessing, Tone::kPlain, -1});
  // 3723 s is 1 h 2 min 3 s, so the time gains an hours field; 62 s above stays 1:02.
  EXPECT_EQ(line.Text(seconds(3723), 80), "2 of 15 | 1:02:03 | Caf\xC3\xA9.cue: verifying (+1 more)");
  line.RowFinished(4);
  // Finishing row 4 raises the count to 3, and the line goes back to row 3 with its last progress
  // of 45 %.
  EXPECT_EQ(line.Text(seconds(0), 80), "3 of 15 | 0:00 | Album CD1.cue: unpacking 45 %");
  line.RowFinished(3);
  EXPECT_EQ(line.Text(seconds(0), 80), "4 of 15 | 0:00");
}

// When the name does not fit, it is cut from the front behind "...". That keeps its end, with the
// disc number and extension, in view.
TEST(StatusLine, FitsTheTerminalKeepingTheNamesEnd) {
  struct Case {
    const char* sheet;
    size_t width;
    std::string text;
  } cases[] = {
      {"/m/A very long album name CD2.cue", 40, "0 of 9 | 0:00 | ...me CD2.cue: verifying"},
      // Characters, not bytes: an accented name is cut between characters.
      {"/m/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.cue", 36,
       "0 of 9 | 0:00 | ...\xC3\xA9\xC3\xA9.cue: verifying"},
      {"/m/Album.cue", 20, "0 of 9 | 0:00 | Albu"},
      // A line break in a name would break the line.
      {"/m/Two\nlines.cue", 80, "0 of 9 | 0:00 | Two?lines.cue: verifying"},
  };
  for (const Case& c : cases) {
    StatusLine line(9, 0);
    line.RowStarted(1, c.sheet);
    line.CellChanged(1, StageColumn::kTest, {kProcessing, Tone::kPlain, -1});
    // Widths count characters. The count and time take 16, and "...me CD2.cue: verifying" takes
    // 24, which makes exactly 40. At width 20 not even a cut name and its stage fit, so the whole
    // text is cut at the end.
    EXPECT_EQ(line.Text(seconds(0), c.width), c.text) << c.width;
  }
}

class KelvoBatchStatus : public test::KelvoBatchTest {};

TEST_F(KelvoBatchStatus, OnATerminalOnlyAndNotWhenQuiet) {
  for (const char* folder : {"One", "Two"}) ServedAlbum(folder, test::ImageKind::kFlac, 600);
  // With one album this long, the run is still unpacking when a status redraw comes, so
  // "unpacking" can be seen on standard error.
  ServedAlbum("Three", test::ImageKind::kFlac, 20000);  // long enough to be seen unpacking
  struct Case {
    bool terminal;
    std::vector<std::string> options;
    bool shown;
  } cases[] = {
      {true, {"--jobs", "1"}, true},
      {true, {"--jobs", "2"}, true},
      {true, {"--jobs", "2", "--quiet"}, false},
      {false, {"--jobs", "2"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options) + (c.terminal ? " on a terminal" : ""));
    terminal_ = c.terminal;
    std::vector<std::string> args = c.options;
    args.push_back(music_.Path());
    test::BatchRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Standard output holds three sheet rows plus the summary line, or nothing at all with
    // --quiet. The status line never goes there.
    EXPECT_EQ(run.lines.size(), c.options.back() == "--quiet" ? 0u : 4u) << run.out;
    if (!c.shown) {
      EXPECT_EQ(run.err.find(" of 3 | "), std::string::npos) << run.err;
      continue;
    }
    // Each redraw on standard error begins with a carriage return, so the first frame starts at 0
    // of 3 and a later one reaches 3 of 3.
    for (const char* text :
         {"\r0 of 3 | 0:0", "\r3 of 3 | ", "One.cue: verifying", "Two.cue: verifying", "Three.cue: unpacking "}) {
      EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
    }
    // The line is gone when the program ends.
    EXPECT_EQ(run.err.substr(run.err.size() - 4), "\r\x1b[K") << run.err;
  }
}

}  // namespace
}  // namespace kelvo
