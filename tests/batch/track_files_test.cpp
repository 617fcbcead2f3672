// Sheets that name one file per track, with a synthetic decoder in place of
// the real ones.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/synthetic_source.h"
#include "batch/batch_fixture.h"
#include "batch/temp_cue.h"
#include "support/folder_snapshot.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

class TrackFiles : public test::BatchTest {
 protected:
  TrackFiles() {
    // The verifier prints the sheet it was given, line by line.
    Verifier("echo title; tr -d '\\r' < \"$1\" | sed 's/^/sheet\\t/'");
    window_.FLACIn = std::make_unique<test::SyntheticSource>(40000, 40000);
  }
  // music/<folder>/<folder>.cue naming the files, each made unless missing.
  std::string Sheet(const std::string& folder, const std::vector<std::string>& files,
                    const std::vector<std::string>& missing = {}) {
    std::string text;
    for (size_t i = 0; i < files.size(); ++i) {
      text += "FILE \"" + files[i] + "\" WAVE\r\n  TRACK 0" + std::to_string(i + 1) + " AUDIO\r\n";
      if (std::find(missing.begin(), missing.end(), files[i]) == missing.end()) {
        music_.Write(folder + "/" + files[i], "audio of " + files[i]);
      }
    }
    return music_.Write(folder + "/" + folder + ".cue", text);
  }
};

TEST_F(TrackFiles, ASheetOfSeveralImagesIsGoodWhenEveryOneIsThereAndReadable) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> missing;
    const char* cell;
  } cases[] = {
      {"all there", {"01.flac", "02.wav", "03.FLAC"}, {}, "Name -> OK"},
      {"one missing", {"01.flac", "02.flac"}, {"02.flac"}, "Error!"},
      {"a kind the batch does not read", {"01.flac", "02.mp3"}, {}, "Error!"},
  };
  int row = 0;
  for (const auto& c : cases) {
    Add(Sheet("album" + std::to_string(++row), c.files, c.missing));
    EXPECT_EQ(Cell(kColImage, row), c.cell) << c.what;
  }
}

// Each packed image gets its own temporary WAV file, named in the temporary
// sheet in place of the image; a WAV image is named as it is.
TEST_F(TrackFiles, EachPackedImageIsUnpackedIntoItsOwnTemporaryFile) {
  std::string cue = Sheet("A", {"01.flac", "02.wav", "03.flac"});
  test::FolderSnapshot before = test::SnapshotOf(music_ / "A");
  Add(cue);
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColUnpack, 1), "[.flac] -> [.wav]: OK");
  EXPECT_EQ(Cell(kColTest, 1), "Done");
  EXPECT_EQ(Cell(kColLog, 1), cue + "\r\nsheet ->> " + kTempCueMarker + "\r\n" +
                                  "sheet ->> FILE \"KelvoTMP01.wav\" WAVE\r\nsheet ->>   TRACK 01 AUDIO\r\n"
                                  "sheet ->> FILE \"02.wav\" WAVE\r\nsheet ->>   TRACK 02 AUDIO\r\n"
                                  "sheet ->> FILE \"KelvoTMP02.wav\" WAVE\r\nsheet ->>   TRACK 03 AUDIO\r\n");
  // The report is the sheet's; the album is as it was.
  EXPECT_EQ(test::ReadFile(music_ / "A/~A.txt"), Cell(kColLog, 1));
  fs::remove(music_ / "A/~A.txt");
  EXPECT_EQ(test::SnapshotOf(music_ / "A"), before);
}

TEST_F(TrackFiles, ALinkAtANumberedTemporaryNameEndsTheRow) {
  test::TempDir outside;
  std::string secret = outside.Write("passwd", "root:x:0:0");
  std::string cue = Sheet("A", {"01.flac", "02.flac"});
  fs::create_symlink(secret, music_ / "A/KelvoTMP02.wav");
  test::FolderSnapshot before = test::SnapshotOf(music_ / "A");
  Add(cue);
  RowResult result;
  window_.onRowFinished = [&](const RowResult& r) { result = r; };
  window_.btCheckClick();
  EXPECT_EQ(Cell(kColUnpack, 1), "Error!");
  EXPECT_EQ(result.end, RowEnd::kError);
  EXPECT_EQ(result.reason, "KelvoTMP02.wav is a symbolic link");
  EXPECT_EQ(test::SnapshotOf(music_ / "A"), before);
  EXPECT_EQ(test::ReadFile(secret), "root:x:0:0");
}

}  // namespace
}  // namespace kelvo
