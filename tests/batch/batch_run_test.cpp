/*
 * Drives TfmMain's batch through the Start button, btCheckClick, with a shell-script verifier,
 * then checks what the run left behind: grid cells and colours, status bar, progress bar, beeps,
 * title, cursor, the process log and the report files. Each test builds rows with the fixture's
 * Album and Add and then clicks Start once. The click returns only when the batch is over, so the
 * assertions that follow read its final state. To act in the middle of a batch, a test installs a
 * message-loop hook that presses Stop or Start while the batch is processing messages.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "batch/batch_fixture.h"

namespace kelvo {
namespace {

using Lines = std::vector<std::string>;

// Adds nothing to the fixture; it only gives these tests their suite name.
class BatchRun : public test::BatchTest {};

// With no rows at all, Start returns before touching anything: the old log keeps its content, no
// message box appears and BatchRunning stays false.
TEST_F(BatchRun, EmptyGridDoesNothing) {
  program_.Write("KelvoTestGUILog.txt", "old");
  window_.btCheckClick();
  EXPECT_EQ(test::ReadFile(program_ / "KelvoTestGUILog.txt"), "old");
  EXPECT_TRUE(desktop_.messages.empty());
  EXPECT_FALSE(window_.BatchRunning);
}

// Album without its image gives a row that Add leaves unchecked, so Start finds nothing to run;
// unlike the empty grid, the old log is already gone when the warning shows.
TEST_F(BatchRun, NoCheckedRowShowsAMessageAfterDroppingTheOldLog) {
  program_.Write("KelvoTestGUILog.txt", "old");
  Add(Album("a", "a.wav", false));
  window_.btCheckClick();
  ASSERT_EQ(desktop_.messages.size(), 1u);
  EXPECT_EQ(desktop_.messages[0].text, "Not selected file(s)!");
  EXPECT_EQ(desktop_.messages[0].caption, "Error!");
  EXPECT_EQ(desktop_.messages[0].icon, MessageIcon::kWarning);
  // The log is deleted, not emptied: opening it must fail.
  EXPECT_FALSE(std::ifstream(program_ / "KelvoTestGUILog.txt").good());
  EXPECT_FALSE(window_.BatchRunning);
}

TEST_F(BatchRun, WavRowsEndToEnd) {
  std::string a = Album("A", "a.wav");
  std::string b = Album("B", "Live CD.wav");
  Add(a);
  Add(Album("skipped", "s.wav", false));  // unchecked: passed over
  Add(b);
  // The title set here must come back unchanged, so the batch puts back whatever title the window
  // had before it started.
  desktop_.title = "Kelvo Tester v 1.0.1 [build 28.09.08]";
  window_.btCheckClick();

  // Rows 1 and 3 are the checked ones; each is unchecked once it is done, which is why Selected
  // ends at 0.
  for (int row : {1, 3}) {
    EXPECT_EQ(Cell(kColUnpack, row), ".wav -> OK");
    EXPECT_EQ(Color(kColUnpack, row), CellColor::kAqua);
    EXPECT_EQ(Cell(kColTest, row), "Done");
    EXPECT_EQ(Color(kColTest, row), CellColor::kAqua);
    EXPECT_FALSE(window_.SG.ReadCheckBox(kColCheck, row).checked);
  }
  // A row's report is the image's full path, then one line per tab-separated line of the
  // verifier's output, with the tab turned into ' ->> ', each line ending in CR LF; the verifier's
  // first line, its title, is left out. The sheet it received is album.cue, the album's own sheet
  // and not a temporary copy.
  EXPECT_EQ(Cell(kColLog, 1), music_ / "A/a.wav" + "\r\nsheet ->> album.cue\r\nverdict ->> accurate\r\n");
  // Row 2 was never run, so its Unpack cell stays empty.
  EXPECT_EQ(Cell(kColUnpack, 2), "");
  EXPECT_EQ(window_.SBGrid.PanelText(0), "Selected: 0");
  EXPECT_EQ(window_.SBGrid.PanelText(1), "Done: 2");
  EXPECT_EQ(window_.PB.Position(), 100);
  EXPECT_EQ(desktop_.title, "Kelvo Tester v 1.0.1 [build 28.09.08]");
  EXPECT_EQ(desktop_.Cursor(), CursorShape::kDefault);
  EXPECT_FALSE(window_.BatchRunning);
  // The same three beeps, in this order, close every batch that was not stopped; a stopped batch
  // gets none.
  EXPECT_EQ(desktop_.beeps, (std::vector<std::pair<int, int>>{{1000, 200}, {1500, 200}, {2000, 300}}));

  // The per-album report holds the row's report byte for byte.
  EXPECT_EQ(test::ReadFile(music_ / "B/~Live CD.txt"), Cell(kColLog, 3));
  // The memo holds the report of the last row run, row 3.
  EXPECT_EQ(window_.memoLog.Text(), Cell(kColLog, 3));
  // No temporary file is left; sheets and images are untouched.
  for (auto folder : {"A", "B"}) {
    // KelvoTMP.cue and KelvoTMP.wav are the names of the batch's temporary files, and none may
    // remain after the batch.
    EXPECT_FALSE(std::ifstream(music_ / (std::string(folder) + "/KelvoTMP.cue")).good()) << folder;
    EXPECT_FALSE(std::ifstream(music_ / (std::string(folder) + "/KelvoTMP.wav")).good()) << folder;
  }
  EXPECT_EQ(test::ReadFile(a), "REM x\r\nFILE \"a.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n");
  EXPECT_EQ(test::ReadFile(music_ / "A/a.wav"), "RIFF....WAVE");

  // Each row adds a blank line, its File: line and one stamped line per stage. A WAV image needs
  // no unpacking, so its row goes straight to the verifier. Spacing is compared byte for byte: two
  // spaces before Start operation, and none before MainProc in the last line.
  EXPECT_EQ(LogLines(), (Lines{"[T]  Start operation", "", "File: " + a, "[T] KelvoTest -> run arcue",
                               "[T] RunConsole -> run arcue", "[T] RunConsole -> arcue / done", "", "File: " + b,
                               "[T] KelvoTest -> run arcue", "[T] RunConsole -> run arcue",
                               "[T] RunConsole -> arcue / done", "", "[T]MainProc -> All operations done"}));
}

TEST_F(BatchRun, OneReportFileForTheBatch) {
  // Item 1 of rgPlaceLog puts every row's report in a single file, KelvoTestLog.txt, in the folder
  // that LogDirName names.
  settings_.rgPlaceLog.SetItemIndex(1);
  settings_.LogDirName.SetText(music_.Path() + "/reports/");  // a trailing slash is dropped
  music_.MakeDir("reports");
  for (auto name : {"one", "two", "three"}) Add(Album(name, std::string(name) + ".wav"));
  window_.btCheckClick();
  auto entry = [&](const char* name) {
    // Each row appends CR LF CR LF, then '->> ', then its report, so even the file's first entry
    // starts with the blank lines.
    return "\r\n\r\n->> " + music_ / name + "/" + name + ".wav\r\nsheet ->> album.cue\r\nverdict ->> accurate\r\n";
  };
  std::string report = music_ / "reports/KelvoTestLog.txt";
  EXPECT_EQ(test::ReadFile(report), entry("one") + entry("two") + entry("three"));
  // With one report file for the batch, no ~<image>.txt is written next to the album.
  EXPECT_FALSE(std::ifstream(music_ / "one/~one.txt").good());

  // A second batch replaces the file's content.
  window_.SG.WriteCheckBox(kColCheck, 2, true);
  // SelectedCount is set by hand so that it matches the one row checked again.
  window_.SelectedCount = 1;
  window_.btCheckClick();
  // Only row 2's entry remains: each batch writes the file anew instead of appending to it.
  EXPECT_EQ(test::ReadFile(report), entry("two"));
}

TEST_F(BatchRun, ReportPlaceChangedInTheDialogCountsForTheNextBatch) {
  Add(Album("a", "a.wav"));
  window_.btCheckClick();
  // By default each album gets ~<image name>.txt in its own folder.
  EXPECT_TRUE(std::ifstream(music_ / "a/~a.txt").good());
  // The dialog's controls change while the program runs; nothing restarts.
  settings_.rgPlaceLog.SetItemIndex(1);
  settings_.LogDirName.SetText(music_.MakeDir("reports"));
  window_.SG.WriteCheckBox(kColCheck, 1, true);
  window_.SelectedCount = 1;
  ::unlink((music_ / "a/~a.txt").c_str());
  window_.btCheckClick();
  // The per-album report deleted above was not written again, so the second batch used the newly
  // chosen place.
  EXPECT_FALSE(std::ifstream(music_ / "a/~a.txt").good());
  EXPECT_EQ(test::ReadFile(music_ / "reports/KelvoTestLog.txt"), "\r\n\r\n->> " + Cell(kColLog, 1));
}

// The process log says nothing of a missing report folder, but the row is
// no success: its Result and the memo above its report say why.
TEST_F(BatchRun, MissingReportFolderWritesNothingAndTheRowSaysWhy) {
  settings_.rgPlaceLog.SetItemIndex(1);
  settings_.LogDirName.SetText(music_ / "nowhere");
  Add(Album("a", "a.wav"));
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColTest, 1), "Done");
  for (const auto& line : LogLines()) EXPECT_EQ(line.find("unable saving"), std::string::npos) << line;
  // The grid cell shows the reason cut off with '...', while RowDetails keeps the whole reason,
  // including the folder path.
  EXPECT_EQ(Cell(kColResult, 1), "Error: the report folder does not exist:...");
  ASSERT_NE(window_.SG.RowDetails(1), nullptr);
  EXPECT_EQ(window_.SG.RowDetails(1)->result.end, RowEnd::kError);
  EXPECT_EQ(window_.SG.RowDetails(1)->result.reason, "the report folder does not exist: " + music_ / "nowhere");
  // Selecting the row shows 'Error: ' and the reason, a blank line, and then the report in the
  // memo.
  window_.SG.SetCurrentCell(1, 1);
  EXPECT_EQ(window_.memoLog.Text(),
            "Error: the report folder does not exist: " + music_ / "nowhere" + "\r\n\r\n" + Cell(kColLog, 1));
  // The missing folder is not created.
  EXPECT_FALSE(std::ifstream(music_ / "nowhere").good());
}

TEST_F(BatchRun, ReportThatCannotBeSavedIsLoggedAndTheRowIsDone) {
  std::string cue = Album("a", "a.wav");
  music_.MakeDir("a/~a.txt");  // a folder where the report would go
  Add(cue);
  window_.btCheckClick();
  // A report that cannot be saved does not fail the row.
  EXPECT_EQ(Cell(kColTest, 1), "Done");
  Lines log = LogLines();
  // The failure is logged on one line, and the next line holds the path that could not be written.
  auto at = std::find(log.begin(), log.end(), "[T] KelvoTest -> unable saving file-result:");
  ASSERT_NE(at, log.end());
  EXPECT_EQ(*(at + 1), music_ / "a/~a.txt");
}

// An image kept elsewhere gets its report named after its own file name,
// in the album's folder; the report's first line is where the image is.
TEST_F(BatchRun, ReportOfAnImageElsewhereIsNamedAfterItsFileName) {
  struct Case {
    const char* name;
    const char* image;
  } cases[] = {{"sub/a.wav", "sub/a.wav"}, {"sub\\a.wav", "sub/a.wav"}, {"C:\\Rips\\Album\\a.wav", "a.wav"}};
  int folder = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder, so an earlier case's report cannot be the one that is read.
    std::string album = "album" + std::to_string(++folder);
    std::string cue = music_.Write(album + "/album.cue", std::string("FILE \"") + c.name + "\" WAVE\r\n");
    music_.Write(album + "/" + c.image, "RIFF");
    // The grid is emptied first, so row 1 is always this case's row.
    window_.ResetGrid();
    Add(cue);
    window_.btCheckClick();
    EXPECT_EQ(Cell(kColTest, 1), "Done");
    std::string report = test::ReadFile(music_ / (album + "/~a.txt"));
    // For example, 'sub\\a.wav' must give a report whose first line is <music>/album2/sub/a.wav.
    EXPECT_EQ(report.substr(0, report.find("\r\n")), music_ / (album + "/" + c.image));
    EXPECT_EQ(window_.SG.RowDetails(1)->result.reason, "");
  }
}

// The first sheet and the second album's image are deleted after the rows are added, so each row
// fails only when its turn comes, and the third row still runs.
TEST_F(BatchRun, SheetGoneAtItsTurnAndMissingImage) {
  std::string gone = Album("gone", "g.wav");
  Add(gone);
  Add(Album("noimage", "n.wav"));
  Add(Album("ok", "ok.wav"));
  ::unlink(gone.c_str());
  ::unlink((music_ / "noimage/n.wav").c_str());
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColImage, 1), "Error!");
  EXPECT_EQ(Color(kColImage, 1), CellColor::kYellow);
  EXPECT_EQ(Cell(kColImage, 2), "Error!");
  EXPECT_EQ(Cell(kColUnpack, 2), "");
  EXPECT_EQ(Cell(kColTest, 3), "Done");
  // Done counts every row that ran, failed ones included: 3 here, though only one row was
  // verified.
  EXPECT_EQ(window_.SBGrid.PanelText(1), "Done: 3");
  EXPECT_EQ(window_.SBGrid.PanelText(0), "Selected: 0");
  Lines log = LogLines();
  // Skipping the first log line, the start line, the next eight cover the two failed rows; each
  // error line is followed by the path it concerns.
  EXPECT_EQ(Lines(log.begin() + 1, log.begin() + 9),
            (Lines{"", "File: " + gone, "[T] MainProc -> CUE-file not found:", gone, "",
                   "File: " + music_ / "noimage/album.cue",
                   "[T] Unpacker -> error unpacking. File not found:", music_ / "noimage/n.wav"}));
  // A failed unpack leaves no temporary sheet behind.
  EXPECT_FALSE(std::ifstream(music_ / "noimage/KelvoTMP.cue").good());
}

TEST_F(BatchRun, UnsupportedImageTypeEndsTheRowAndTheBatchGoesOn) {
  Add(Album("mp3", "a.mp3"));
  Add(Album("ok", "ok.wav"));
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColImage, 1), "Error!");
  // A failed row is unchecked, just as a finished one is.
  EXPECT_FALSE(window_.SG.ReadCheckBox(kColCheck, 1).checked);
  EXPECT_EQ(Cell(kColTest, 2), "Done");
  EXPECT_FALSE(std::ifstream(music_ / "mp3/KelvoTMP.cue").good());
}

TEST_F(BatchRun, TemporaryNamesOfTheRowsOwnFilesSurvive) {
  // The album's own files already carry the temporary names. They must come out byte for byte as
  // they were, so cleanup must not remove or overwrite them.
  std::string cue = music_.Write("odd/KelvoTMP.cue", "FILE \"KelvoTMP.wav\" WAVE\r\n");
  music_.Write("odd/KelvoTMP.wav", "RIFF");
  Add(cue);
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColTest, 1), "Done");
  EXPECT_EQ(test::ReadFile(cue), "FILE \"KelvoTMP.wav\" WAVE\r\n");
  EXPECT_EQ(test::ReadFile(music_ / "odd/KelvoTMP.wav"), "RIFF");
}

TEST_F(BatchRun, MissingVerifierEndsTheBatch) {
  ::unlink((program_ / "arcue").c_str());
  Add(Album("a", "a.wav"));
  Add(Album("b", "b.wav"));
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColTest, 1), "Error!");
  EXPECT_EQ(Color(kColTest, 1), CellColor::kYellow);
  // With no verifier output, the report is only the image path.
  EXPECT_EQ(Cell(kColLog, 1), music_ / "a/a.wav");  // the report is the image's path alone
  EXPECT_EQ(Cell(kColUnpack, 2), "");
  // Row 2 stays checked because the batch ended before reaching it.
  EXPECT_TRUE(window_.SG.ReadCheckBox(kColCheck, 2).checked);
  EXPECT_FALSE(window_.BatchRunning);
  // The end beeps still sound: a failed batch is not a cancelled one.
  EXPECT_EQ(desktop_.beeps.size(), 3u);
  Lines log = LogLines();
  // The last five lines of the log; 2 is the system's error number for a file that does not exist.
  EXPECT_EQ(Lines(log.end() - 5, log.end()),
            (Lines{"[T] RunConsole -> run arcue", "[T] RunConsole -> error create process", "ErrorCode - 2", "",
                   "[T]MainProc -> Run console error"}));
}

// Stop reaches the verifier at once (a look-up of the database may take
// its whole time-out): the row ends stopped, its earlier report kept, and
// no other row runs.
TEST_F(BatchRun, StopWhileTheVerifierRunsEndsItAndTheBatch) {
  Verifier("echo title; sleep 30; echo late");
  std::string a = Album("a", "a.wav");
  std::string earlier = music_.Write("a/~a.txt", "the earlier report");
  Add(a);
  Add(Album("b", "b.wav"));
  // The hook runs on every turn of the message loop. It presses Stop once, after row 1 shows
  // Processing..., and StopPressed keeps it from pressing again.
  loop_.SetHook([&] {
    if (Cell(kColTest, 1) == "Processing..." && !window_.StopPressed) window_.btStopClick();
  });
  auto start = std::chrono::steady_clock::now();
  window_.btCheckClick();
  // Finishing in under 20 s shows the 30 s sleep was cut short rather than waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "it waited for the verifier";
  EXPECT_EQ(Cell(kColUnpack, 1), "Stop");
  EXPECT_EQ(Cell(kColTest, 1), "Stop");
  EXPECT_EQ(Color(kColTest, 1), CellColor::kYellow);
  EXPECT_EQ(Cell(kColUnpack, 2), "");
  EXPECT_EQ(test::ReadFile(earlier), "the earlier report");
  EXPECT_FALSE(window_.BatchRunning);
  // A stopped batch leaves the progress bar at 0 and sounds no beeps.
  EXPECT_EQ(window_.PB.Position(), 0);
  EXPECT_TRUE(desktop_.beeps.empty());
  EXPECT_EQ(LogLines().back(), "[T] MainProc -> canceled by user");
}

TEST_F(BatchRun, ShutdownOffer) {
  struct Case {
    ModalResult answer;
    int shutdowns, closes;
    bool stillChecked;
  } cases[] = {{ModalResult::kOk, 1, 1, true}, {ModalResult::kCancel, 0, 0, false}};
  for (const auto& c : cases) {
    // Each case uses its own window on a fresh FakeDesktop, so every count starts at zero; the
    // shutdown dialog is the fixture's.
    test::FakeDesktop fake;
    TfmMain w(fake, {program_.Path(), "", [](const std::string&, const std::string& n) { return n; }});
    TfmSettings dialog(fake, w, program_ / "applications");
    w.fmSettings = &dialog;
    w.fmShutDown = &shutDown_;
    w.FormCreate();
    dialog.FormCreate();
    w.AppendJob(Album("s", "s.wav"));
    w.chbShutDown.SetChecked(true);
    // This runs when the offer appears: by then the 60-second countdown is already running and the
    // batch is already marked as over.
    fake.onShowModal = [&](ModalWindow which) {
      EXPECT_EQ(which, ModalWindow::kShutDown);
      EXPECT_EQ(shutDown_.SecondsLeft, 60);
      EXPECT_TRUE(shutDown_.Timer.Enabled());
      EXPECT_FALSE(w.BatchRunning);
      return c.answer;
    };
    w.btCheckClick();
    EXPECT_EQ(fake.modalShown.size(), 1u);
    EXPECT_EQ(fake.shutdowns, c.shutdowns);
    EXPECT_EQ(fake.closeRequests, c.closes);
    EXPECT_EQ(w.chbShutDown.Checked(), c.stillChecked);
  }
}

TEST_F(BatchRun, CancelledBatchNeverOffersTheShutdown) {
  // A verifier that is still running when Stop comes, however slow the
  // machine (a quick one could end both rows between two turns of the loop).
  Verifier("echo title; sleep 30");
  Add(Album("a", "a.wav"));
  Add(Album("b", "b.wav"));
  window_.chbShutDown.SetChecked(true);
  loop_.SetHook([&] {
    // Stop is pressed on the first loop turn of the run, while row 1's verifier is still sleeping.
    if (window_.BatchRunning) window_.btStopClick();
  });
  window_.btCheckClick();
  // A cancelled batch shows no shutdown dialog, and the checkbox is left as it was.
  EXPECT_TRUE(desktop_.modalShown.empty());
  EXPECT_TRUE(window_.chbShutDown.Checked());
}

TEST_F(BatchRun, WindowInTheBackgroundComesForward) {
  settings_.chbSound.SetChecked(false);
  // The window is inactive when the batch ends, so it must be brought to the front once; with
  // sound off, no beeps play.
  desktop_.active = false;
  Add(Album("a", "a.wav"));
  window_.btCheckClick();
  EXPECT_EQ(desktop_.bringToFrontCalls, 1);
  EXPECT_TRUE(desktop_.beeps.empty());
}

// A second click on Start while the first is still counting the checked rows
// or already running them: the batch runs once, and its end restores the
// title and beeps once.
TEST_F(BatchRun, SecondStartWhileRunningDoesNothing) {
  const struct {
    const char* when;
    bool running;  // the window's BatchRunning at the second click
  } cases[] = {{"while counting the checked rows", false}, {"while running the rows", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    // btClearClick empties the grid before each case; Album rewrites the same two folders.
    window_.btClearClick();
    desktop_.beeps.clear();
    std::string a = Album("a", "a.wav");
    std::string b = Album("b", "b.wav");
    Add(a);
    Add(b);
    bool clicked = false;
    // The hook clicks Start once: before BatchRunning turns true in the first case, and after it
    // does in the second.
    loop_.SetHook([&] {
      if (!clicked && window_.BatchRunning == c.running) {
        clicked = true;
        window_.btCheckClick();
      }
    });
    window_.btCheckClick();
    // The hook is removed so the next case starts with no hook.
    loop_.SetHook(nullptr);
    // This confirms that the hook actually found its moment.
    ASSERT_TRUE(clicked);

    for (int row : {1, 2}) {
      EXPECT_EQ(Cell(kColUnpack, row), ".wav -> OK") << row;
      EXPECT_EQ(Cell(kColTest, row), "Done") << row;
    }
    EXPECT_FALSE(window_.BatchRunning);
    EXPECT_EQ(window_.SBGrid.PanelText(1), "Done: 2");
    // With no title set by this test, the title the desktop had before the batch comes back.
    EXPECT_EQ(desktop_.title, "Kelvo Tester v1.0.1");
    EXPECT_EQ(desktop_.beeps, (std::vector<std::pair<int, int>>{{1000, 200}, {1500, 200}, {2000, 300}}));
    Lines log = LogLines();
    // Each start, file and end line appears once, so the second click began no second batch.
    EXPECT_EQ(std::count(log.begin(), log.end(), "[T]  Start operation"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "File: " + a), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "File: " + b), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "[T]MainProc -> All operations done"), 1);
  }
}

}  // namespace
}  // namespace kelvo
