// Sheets as the common Windows rippers write them: byte-order marks, UTF-16,
// Windows-1252 names, '\' between folders and another letter case.
#include <gtest/gtest.h>

#include "audio/synthetic_source.h"
#include "batch/batch_fixture.h"
#include "batch/image_lookup.h"

namespace kelvo {
namespace {

// UTF-16 LE with its byte-order mark, from ASCII text.
std::string Utf16Le(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

class WindowsSheets : public test::BatchTest {
 protected:
  WindowsSheets() {
    Verifier("echo title; tr -d '\\r' < \"$1\" | grep -a FILE | sed 's/^/sheet\\t/'");
    window_.FLACIn = std::make_unique<test::SyntheticSource>(40000, 40000);
  }
};

TEST_F(WindowsSheets, TheImageIsFoundAndUnpacked) {
  struct Case {
    const char* what;
    std::string sheet;      // bytes of music/<n>/album.cue
    const char* image;      // the image on disk, below music/<n>
    const char* unpacking;  // the "Unpacking" cell at the end
  } cases[] = {
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBF"
       "FILE \"Album.flac\" WAVE\r\n",
       "Album.flac", "[.flac] -> [.wav]: OK"},
      {"UTF-16 LE", Utf16Le("FILE \"Album.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n"), "Album.flac", "[.flac] -> [.wav]: OK"},
      {"backslashes and another letter case", "FILE \"CD1\\ALBUM.FLAC\" WAVE\r\n", "cd1/Album.flac",
       "[.flac] -> [.wav]: OK"},
      {"a Windows-1252 name", "FILE \"Caf\xE9.wav\" WAVE\r\n", "Caf\xC3\xA9.wav", ".wav -> OK"},
      {"a path on the ripping machine, the image beside the sheet", "FILE \"C:\\Rips\\Kelvo\\Album.flac\" WAVE\r\n",
       "Album.flac", "[.flac] -> [.wav]: OK"},
  };
  int row = 0;
  for (const auto& c : cases) {
    std::string folder = std::to_string(++row);
    music_.Write(folder + "/" + c.image, "RIFF audio");
    Add(music_.Write(folder + "/album.cue", c.sheet));
    EXPECT_EQ(Cell(kColImage, row), "Name -> OK") << c.what;
  }
  window_.btCheckClick();
  for (int r = 1; r <= row; ++r) {
    SCOPED_TRACE(cases[r - 1].what);
    EXPECT_EQ(Cell(kColUnpack, r), cases[r - 1].unpacking);
    EXPECT_EQ(Cell(kColTest, r), "Done");
  }
  // The verifier read a temporary sheet in UTF-8 naming the WAV file.
  EXPECT_NE(Cell(kColLog, 2).find("sheet ->> FILE \"KelvoTMP.wav\" WAVE"), std::string::npos) << Cell(kColLog, 2);
}

TEST_F(WindowsSheets, TwoNamesThatDifferOnlyInLetterCaseAreNotGuessed) {
  music_.Write("A/album.flac", "x");
  music_.Write("A/ALBUM.flac", "y");
  std::string cue = music_.Write("A/a.cue", "FILE \"Album.FLAC\" WAVE\r\n");
  EXPECT_EQ(ImagePathOf(cue, "Album.FLAC"), music_ / "A/Album.FLAC");
  Add(cue);
  EXPECT_EQ(Cell(kColImage, 1), "Error!");
}

}  // namespace
}  // namespace kelvo
