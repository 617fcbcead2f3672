// Packed images through the WAV writer, with a synthetic decoder in place
// of the real ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "audio/synthetic_source.h"
#include "batch/batch_fixture.h"
#include "support/grid_observer_stub.h"

namespace kelvo {
namespace {

using Lines = std::vector<std::string>;

// Each test gets a verifier script that prints the sheet's file name and the byte length of
// KelvoTMP.wav beside it, so the log cell shows what the WAV writer produced. It also gets a
// synthetic decoder whose settings the test can change after the window owns it.
class UnpackingStep : public test::BatchTest {
 protected:
  UnpackingStep() {
    // The verifier tells which sheet it got and how long the WAV beside it is.
    Verifier(
        "d=$(dirname \"$1\"); printf 'title\\nsheet\\t%s\\nwav\\t%s\\n' \"$(basename \"$1\")\" "
        "\"$(wc -c < \"$d/KelvoTMP.wav\")\"");
    // The raw pointer is taken before the move into FLACIn. Tests use it to set readError,
    // blocksAllowed and onBlock, and it stays valid as long as window_ holds the unique_ptr.
    auto source = std::make_unique<test::SyntheticSource>(kBytes, kBytes);
    flac_ = source.get();
    window_.FLACIn = std::move(source);
  }
  // Existence means the file can be opened for reading, so a file that exists but cannot be opened
  // also counts as absent.
  static bool Exists(const std::string& path) { return std::ifstream(path).good(); }

  // Passed as both decoder arguments. The log at 151 expects a WAV of 44 + kBytes bytes, which is
  // 400044 here.
  static constexpr int64_t kBytes = 400000;
  test::SyntheticSource* flac_ = nullptr;
};

TEST_F(UnpackingStep, PackedImageIsUnpackedVerifiedAndCleanedUp) {
  std::string cue = Album("A", "Album.FLAC");
  Add(cue);
  Add(Album("B", "b.wav"));
  // Every text the unpacking cell shows, as the grid's view would see it.
  struct CellRecorder : test::GridObserverStub {
    const JobGrid* grid = nullptr;
    std::vector<std::string> cells;
    void CellChanged(int col, int row) override {
      if (col == kColUnpack && row == 1) cells.push_back(grid->CellText(col, row));
    }
  } recorder;
  recorder.grid = &window_.SG;
  window_.SG.SetObserver(&recorder);
  window_.btCheckClick();
  // The observer is detached once the batch returns, so the grid keeps no pointer to the
  // stack-local recorder.
  window_.SG.SetObserver(nullptr);
  const std::vector<std::string>& cells = recorder.cells;

  EXPECT_EQ(Cell(kColUnpack, 1), "[.flac] -> [.wav]: OK");
  EXPECT_EQ(Color(kColUnpack, 1), CellColor::kAqua);
  EXPECT_EQ(Cell(kColTest, 1), "Done");
  // Expected log: the image path, then each verifier line as "tag ->> value" with CRLF. The
  // verifier saw KelvoTMP.cue and a WAV of 400044 bytes.
  EXPECT_EQ(Cell(kColLog, 1),
            music_ / "A/Album.FLAC" + "\r\nsheet ->> KelvoTMP.cue\r\nwav ->> " + std::to_string(44 + kBytes) + "\r\n");
  EXPECT_NE(std::find(cells.begin(), cells.end(), "[.flac] -> [.wav]: 100 %"), cells.end());
  // Both temporaries are gone after the row ends.
  EXPECT_FALSE(Exists(music_ / "A/KelvoTMP.wav"));
  EXPECT_FALSE(Exists(music_ / "A/KelvoTMP.cue"));
  EXPECT_EQ(Cell(kColTest, 2), "Done");
  EXPECT_EQ(window_.SBGrid.PanelText(1), "Done: 2");

  Lines log = LogLines();
  EXPECT_EQ(Lines(log.begin() + 1, log.begin() + 9),
            (Lines{"", "File: " + cue, "[T] Unpacker -> begin unpacking", "[T] Unpacker -> unpacking done",
                   "[T] KelvoTest -> run arcue", "[T] RunConsole -> run arcue", "[T] RunConsole -> arcue / done", ""}));
}

// With readError set, the decoder fails. The hook at 170 reads BatchRunning at the moment row 1
// shows "Error!", which shows the batch was still running after the failure.
TEST_F(UnpackingStep, FailedUnpackingEndsTheRowAndTheBatchGoesOn) {
  flac_->readError = "Error reading data";
  Add(Album("A", "a.flac"));
  Add(Album("B", "b.wav"));
  bool runningWhileFailed = false;
  loop_.SetHook([&] {
    if (Cell(kColUnpack, 1) == "Error!") runningWhileFailed = window_.BatchRunning;
  });
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColUnpack, 1), "Error!");
  EXPECT_EQ(Color(kColUnpack, 1), CellColor::kYellow);
  EXPECT_EQ(Cell(kColTest, 1), "");
  // The failed row's tick is cleared.
  EXPECT_FALSE(window_.SG.ReadCheckBox(kColCheck, 1).checked);
  EXPECT_TRUE(runningWhileFailed);
  EXPECT_EQ(Cell(kColTest, 2), "Done");
  EXPECT_EQ(window_.SBGrid.PanelText(1), "Done: 2");
  EXPECT_FALSE(Exists(music_ / "A/KelvoTMP.wav"));
  EXPECT_FALSE(Exists(music_ / "A/KelvoTMP.cue"));
  Lines log = LogLines();
  // The error text follows on the next log line, quoted, and a blank line comes after it.
  auto at = std::find(log.begin(), log.end(), "[T] Unpacker -> unpacking error:");
  ASSERT_NE(at, log.end());
  EXPECT_EQ(*(at + 1), "\"Error reading data\"");
  EXPECT_EQ(*(at + 2), "");
}

// The decoder is allowed five blocks. The hook polls with a zero timeout whether it is waiting and
// presses Stop only once, guarded by StopPressed, then sets blocksAllowed to -1.
TEST_F(UnpackingStep, StopDuringUnpackingCancelsTheBatch) {
  flac_->blocksAllowed = 5;
  Add(Album("A", "a.flac"));
  Add(Album("B", "b.wav"));
  loop_.SetHook([&] {
    if (flac_->WaitUntilWaiting(std::chrono::milliseconds(0)) && !window_.StopPressed) {
      window_.btStopClick();
      flac_->blocksAllowed = -1;
    }
  });
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColUnpack, 1), "Stop");
  EXPECT_EQ(Cell(kColTest, 1), "Stop");
  EXPECT_EQ(Color(kColTest, 1), CellColor::kYellow);
  // Row 2 was never started, and the progress bar is back at zero.
  EXPECT_EQ(Cell(kColUnpack, 2), "");
  EXPECT_FALSE(window_.BatchRunning);
  EXPECT_FALSE(Exists(music_ / "A/KelvoTMP.wav"));
  EXPECT_FALSE(Exists(music_ / "A/KelvoTMP.cue"));
  EXPECT_EQ(LogLines().back(), "[T] MainProc -> canceled by user");
  EXPECT_EQ(window_.PB.Position(), 0);
}

// With chbIdle checked, onBlock runs on the thread that decodes and records its scheduling policy,
// which must be SCHED_IDLE.
TEST_F(UnpackingStep, LowPriorityIsTakenBeforeEveryRun) {
  window_.chbIdle.SetChecked(true);
  Add(Album("A", "a.flac"));
  int policy = -1;
  flac_->onBlock = [&] { policy = ThreadPolicy(pthread_self()); };
  window_.btCheckClick();
  EXPECT_EQ(policy, SCHED_IDLE);
  EXPECT_EQ(Cell(kColTest, 1), "Done");
}

}  // namespace
}  // namespace kelvo
