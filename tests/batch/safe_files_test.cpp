// A batch over folders where somebody left links, FIFOs and other people's
// files at the names the batch writes: every such row ends with a reason, the
// files around it stay byte for byte as they were, and the batch goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "audio/synthetic_source.h"
#include "batch/batch_fixture.h"
#include "batch/temp_cue.h"
#include "platform/folder_lock.h"
#include "platform/paths.h"
#include "platform/safe_file.h"
#include "support/folder_snapshot.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class SafeFiles : public test::BatchTest {
 protected:
  SafeFiles() {
    window_.FLACIn = std::make_unique<test::SyntheticSource>(40000, 40000);
    // Reports go to the program's folder, so the album folders stay as they are.
    settings_.rgPlaceLog.SetItemIndex(1);
    settings_.LogDirName.SetText(program_.Path());
  }

  // A packed album in its own folder: music/<folder>/album.cue and Album.flac.
  std::string Packed(const std::string& folder) {
    std::string cue = music_.Write(folder + "/album.cue", "FILE \"Album.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n");
    music_.Write(folder + "/Album.flac", "fLaC the user's only copy");
    return cue;
  }

  bool LogHas(const std::string& text) const {
    Lines log = LogLines();
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  }

  // The row ended with "Error!" in the given column and the batch went on
  // to a good album after it.
  void ExpectFailedRowThenGoodOne(int col, int row = 1) {
    EXPECT_EQ(Cell(col, row), "Error!");
    EXPECT_EQ(Color(col, row), CellColor::kYellow);
    EXPECT_FALSE(window_.SG.ReadCheckBox(kColCheck, row).checked);
    EXPECT_EQ(Cell(kColTest, row + 1), "Done");
    EXPECT_FALSE(window_.BatchRunning);
  }
};

// Links, FIFOs, folders and hard links at either temporary name: the row
// ends before anything is written, and nothing it points at changes.
TEST_F(SafeFiles, TemporaryNameThatIsNotAPlainFileEndsTheRow) {
  for (const char* name : {kTempWavName, kTempCueName}) {
    for (test::Trap trap : {test::Trap::kSymlink, test::Trap::kDanglingSymlink, test::Trap::kHardLink,
                            test::Trap::kFifo, test::Trap::kFolder}) {
      SCOPED_TRACE(std::string(name) + " as a " + test::TrapName(trap));
      test::TempDir outside;
      std::string secret = outside.Write("passwd", "root:x:0:0");
      std::string cue = Packed("A");
      test::PlaceTrap(trap, music_ / ("A/" + std::string(name)),
                      trap == test::Trap::kHardLink ? music_ / "A/Album.flac" : secret);
      test::FolderSnapshot album = test::SnapshotOf(music_ / "A"), elsewhere = test::SnapshotOf(outside.Path());
      window_.btClearClick();
      Add(cue);
      Add(Packed("B"));
      std::string failure;
      window_.onRowFinished = [&](const RowResult& result) {
        if (result.row == 1) failure = result.reason;
      };
      window_.btCheckClick();

      ExpectFailedRowThenGoodOne(kColUnpack);
      EXPECT_EQ(failure.rfind(std::string(name) + " ", 0), 0u) << failure;
      EXPECT_TRUE(LogHas("Temporary file in the way (" + std::string(name) + " "))
          << ::testing::PrintToString(LogLines());
      EXPECT_EQ(test::SnapshotOf(music_ / "A"), album);
      EXPECT_EQ(test::SnapshotOf(outside.Path()), elsewhere);
      fs::remove_all(music_ / "A");
    }
  }
}

// A real image called KelvoTMP.wav next to a packed album: unpacking the
// other sheet would overwrite it and delete it.
TEST_F(SafeFiles, AnotherSheetsImageAtTheTemporaryNameEndsTheRow) {
  std::string a = music_.Write("A/a.cue", "FILE \"KelvoTMP.wav\" WAVE\r\n");
  music_.Write("A/KelvoTMP.wav", "RIFF the user's image");
  std::string b = music_.Write("A/b.cue", "FILE \"Album.flac\" WAVE\r\n");
  music_.Write("A/Album.flac", "fLaC");
  test::FolderSnapshot before = test::SnapshotOf(music_ / "A");
  Add(b);
  Add(Packed("B"));
  window_.btCheckClick();
  ExpectFailedRowThenGoodOne(kColUnpack);
  EXPECT_TRUE(LogHas("KelvoTMP.wav is the image of a.cue"));
  EXPECT_EQ(test::SnapshotOf(music_ / "A"), before);

  // The sheet of the image is checked itself; the temporary sheet comes and goes.
  window_.btClearClick();
  Add(a);
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColTest, 1), "Done");
  EXPECT_EQ(test::SnapshotOf(music_ / "A"), before);
}

TEST_F(SafeFiles, AnotherRowsSheetAtTheTemporaryNameEndsTheRow) {
  std::string own = music_.Write("A/KelvoTMP.cue", "FILE \"x.wav\" WAVE\r\n");
  music_.Write("A/x.wav", "RIFF");
  std::string cue = music_.Write("A/album.cue", "FILE \"Album.flac\" WAVE\r\n");
  music_.Write("A/Album.flac", "fLaC");
  test::FolderSnapshot before = test::SnapshotOf(music_ / "A");
  Add(cue);
  Add(own);
  window_.btCheckClick();
  ExpectFailedRowThenGoodOne(kColUnpack);
  EXPECT_TRUE(LogHas("KelvoTMP.cue is the CUE sheet of another row"));
  EXPECT_EQ(test::SnapshotOf(music_ / "A"), before);
}

// Plain files left by an earlier run that was killed are taken over.
TEST_F(SafeFiles, PlainLeftoversOfAnEarlierRunAreReplacedAndRemoved) {
  std::string cue = Packed("A");
  music_.Write("A/KelvoTMP.wav", "RIFF left over");
  music_.Write("A/KelvoTMP.cue", "FILE \"KelvoTMP.wav\" WAVE\r\n");
  Add(cue);
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColTest, 1), "Done");
  EXPECT_EQ(test::SnapshotOf(music_ / "A").size(), 2u);  // album.cue and Album.flac
}

// The image itself a FIFO: the row fails at once instead of waiting for a
// writer for ever.
TEST_F(SafeFiles, ImageThatIsNotARegularFileEndsTheRow) {
  std::string cue = music_.Write("A/album.cue", "FILE \"Album.flac\" WAVE\r\n");
  test::PlaceTrap(test::Trap::kFifo, music_ / "A/Album.flac", "");
  test::FolderSnapshot before = test::SnapshotOf(music_ / "A");
  Add(cue);
  Add(Packed("B"));
  window_.btCheckClick();
  ExpectFailedRowThenGoodOne(kColImage);
  EXPECT_EQ(window_.SG.CellText(kColUnpack, 1), "");
  EXPECT_TRUE(LogHas("Unpacker -> error unpacking. Not a regular file:"));
  EXPECT_EQ(test::SnapshotOf(music_ / "A"), before);
}

// Another run works in the folder: the row says so and the batch goes on.
TEST_F(SafeFiles, FolderInUseByAnotherRunEndsTheRow) {
  std::string cue = Packed("A");
  FolderLock otherRun;
  ASSERT_EQ(otherRun.TryLock(music_ / "A"), FolderLock::Result::kLocked);
  test::FolderSnapshot before = test::SnapshotOf(music_ / "A");
  Add(cue);
  Add(Packed("B"));
  std::string failure;
  window_.onRowFinished = [&](const RowResult& result) {
    if (result.row == 1) failure = result.reason;
  };
  window_.btCheckClick();
  ExpectFailedRowThenGoodOne(kColUnpack);
  EXPECT_EQ(failure, "the album folder is in use by another run");
  EXPECT_TRUE(LogHas("Folder in use by another run"));
  EXPECT_EQ(test::SnapshotOf(music_ / "A"), before);

  // The batch gave its own locks back.
  FolderLock next;
  EXPECT_EQ(next.TryLock(music_ / "B"), FolderLock::Result::kLocked);
}

// A report that is a link, and a process log that is a link, are not
// written through.
TEST_F(SafeFiles, ReportAndProcessLogNeverWriteThroughALink) {
  test::TempDir outside;
  std::string secret = outside.Write("passwd", "root:x:0:0");
  settings_.rgPlaceLog.SetItemIndex(0);
  std::string cue = Album("A", "Album.wav");
  fs::create_symlink(secret, music_ / "A/~Album.txt");
  fs::create_symlink(secret, program_ / "KelvoTestGUILog.txt");
  test::FolderSnapshot album = test::SnapshotOf(music_ / "A");
  Add(cue);
  std::string failure;
  window_.onRowFinished = [&](const RowResult& result) { failure = result.reason; };
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColTest, 1), "Done");
  EXPECT_EQ(failure, "the report could not be written: " + music_ / "A/~Album.txt" + ": is a symbolic link");
  EXPECT_EQ(test::ReadFile(secret), "root:x:0:0");
  EXPECT_EQ(test::SnapshotOf(music_ / "A"), album);
  EXPECT_TRUE(fs::is_symlink(program_ / "KelvoTestGUILog.txt"));
}

// A verifier that is killed midway (Ctrl+C reaches the whole process group)
// printed no complete report: the one of an earlier run stays.
TEST_F(SafeFiles, ReportOfAKilledVerifierIsNotSaved) {
  Verifier("echo title; kill -KILL $$");
  settings_.rgPlaceLog.SetItemIndex(0);
  std::string cue = Album("A", "Album.wav");
  std::string report = music_.Write("A/~Album.txt", "the complete earlier report");
  Add(cue);
  std::string failure;
  window_.onRowFinished = [&](const RowResult& result) { failure = result.reason; };
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColTest, 1), "Error!");
  EXPECT_EQ(failure, "the verifier did not finish");
  EXPECT_EQ(test::ReadFile(report), "the complete earlier report");
  EXPECT_TRUE(LogHas("KelvoTest -> arcue did not finish, no report saved"));
}

// Stop pressed while the verifier checks a packed image cancels the batch
// once the verifier has ended: no "Done", no completion steps.
TEST_F(SafeFiles, StopWhileTheVerifierChecksAPackedImageCancelsTheBatch) {
  Verifier("touch \"$(dirname \"$1\")/../verifying\"; sleep 0.3; echo title");
  window_.chbShutDown.SetChecked(true);
  Add(Packed("A"));
  Add(Packed("B"));
  loop_.SetHook([&] {
    if (!window_.StopPressed && fs::exists(music_ / "verifying")) window_.btStopClick();
  });
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColTest, 1), "Stop");
  EXPECT_EQ(Cell(kColUnpack, 2), "");
  EXPECT_TRUE(desktop_.beeps.empty());
  EXPECT_TRUE(desktop_.modalShown.empty());
  EXPECT_EQ(LogLines().back(), "[T] MainProc -> canceled by user");
  EXPECT_FALSE(fs::exists(music_ / "A/KelvoTMP.wav"));
}

// Sheets that are FIFOs, links to a device or far too large are added as
// unreadable rows; nothing waits and nothing is read whole.
TEST_F(SafeFiles, SheetsThatAreNoFilesAreAddedAsErrorsWithoutBlocking) {
  test::PlaceTrap(test::Trap::kFifo, music_ / "fifo.cue", "");
  fs::create_symlink("/dev/zero", music_ / "zero.cue");
  music_.Write("huge.cue", "FILE \"x.wav\" WAVE\r\n" + std::string(kMaxSheetBytes, ' '));
  Album("good", "good.wav");
  window_.DDropDrop({music_.Path()});
  ASSERT_EQ(window_.SG.RowCount(), 6);
  int errors = 0;
  for (int row = 1; row <= 4; ++row) errors += Cell(kColImage, row) == "Error!";
  EXPECT_EQ(errors, 3);
  EXPECT_EQ(window_.SelectedCount, 1);
}

}  // namespace
}  // namespace kelvo
