#include "batch/temp_cue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace kelvo {
namespace {

// The copy begins with the marker line that tells it from a sheet of the
// user's; then the sheet's lines.
TEST(CreateTMPCUE, ReplacesTheFirstFileLineAndEndsEveryLineWithCrLf) {
  struct Case {
    const char* what;
    const char* sheet;
    const char* expected;
  } cases[] = {
      {"windows line ends, last line open",
       "REM GENRE Rock\r\nCATALOG 0\r\nFILE \"Album.flac\" WAVE\r\n  TRACK 01 AUDIO",
       "REM GENRE Rock\r\nCATALOG 0\r\nFILE \"KelvoTMP.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n"},
      {"LF and CR line ends", "TITLE \"x\"\nFILE \"a b.ape\" WAVE\r  INDEX 01 00:00:00\n",
       "TITLE \"x\"\r\nFILE \"KelvoTMP.wav\" WAVE\r\n  INDEX 01 00:00:00\r\n"},
      {"indented FILE line replaced whole", "  FILE \"a.wv\" WAVE\r\n", "FILE \"KelvoTMP.wav\" WAVE\r\n"},
      {"only the first FILE line", "FILE \"a.wv\" WAVE\r\nFILE \"b.wv\" WAVE\r\n",
       "FILE \"KelvoTMP.wav\" WAVE\r\nFILE \"b.wv\" WAVE\r\n"},
      {"bytes kept", "TITLE \"\xE4\xFF\"\r\nFILE \"x.flac\" WAVE\r\n",
       "TITLE \"\xE4\xFF\"\r\nFILE \"KelvoTMP.wav\" WAVE\r\n"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    std::string cue = dir.Write("album.cue", c.sheet);
    EXPECT_EQ(CreateTMPCUE(cue, nullptr), TempCueResult::kWritten) << c.what;
    EXPECT_EQ(test::ReadFile(dir / "KelvoTMP.cue"), std::string(kTempCueMarker) + "\r\n" + c.expected) << c.what;
    EXPECT_TRUE(IsTempCueOfOurs(dir / "KelvoTMP.cue")) << c.what;
    EXPECT_EQ(test::ReadFile(cue), c.sheet) << c.what;
  }
}

TEST(CreateTMPCUE, SheetWithoutFileLineWritesNothing) {
  test::TempDir dir;
  std::string cue = dir.Write("album.cue", "file \"a.flac\" wave\r\n");
  EXPECT_EQ(CreateTMPCUE(cue, nullptr), TempCueResult::kNoFileLine);
  EXPECT_FALSE(std::ifstream(dir / "KelvoTMP.cue").good());
}

TEST(CreateTMPCUE, MissingSheetIsUnreadable) {
  test::TempDir dir;
  EXPECT_EQ(CreateTMPCUE(dir / "gone.cue", nullptr), TempCueResult::kUnreadable);
}

TEST(CreateTMPCUE, NeverOverwritesTheRowsOwnSheet) {
  test::TempDir dir;
  std::string sheet = "FILE \"a.flac\" WAVE\r\n";
  std::string cue = dir.Write("KelvoTMP.cue", sheet);
  TLogFile log(dir / "log.txt");
  EXPECT_EQ(CreateTMPCUE(cue, &log), TempCueResult::kWritten);
  EXPECT_EQ(test::ReadFile(cue), sheet);
  std::string logged = test::ReadFile(dir / "log.txt");
  EXPECT_NE(logged.find("] CreateTMPCUE -> error create file:\r\n" + cue + "\r\n"), std::string::npos) << logged;
}

TEST(CreateTMPCUE, SaveFailureIsLogged) {
  test::TempDir dir;
  std::string cue = dir.Write("album.cue", "FILE \"a.flac\" WAVE\r\n");
  dir.MakeDir("KelvoTMP.cue");  // a folder in the way
  TLogFile log(dir / "log.txt");
  EXPECT_EQ(CreateTMPCUE(cue, &log), TempCueResult::kWritten);
  std::string logged = test::ReadFile(dir / "log.txt");
  EXPECT_NE(logged.find("] CreateTMPCUE -> error create file:\r\n" + (dir / "KelvoTMP.cue") + "\r\n"),
            std::string::npos)
      << logged;
}

// What a killed run left in a folder is recognised by the marker: its
// temporary sheet and the temporary WAV files that sheet names; a sheet of
// the user's named KelvoTMP.cue, links and anything else stay.
TEST(LeftoverTempFiles, OnlyWhatARunOfOursLeft) {
  std::string marker = std::string(kTempCueMarker) + "\r\n";
  struct Case {
    const char* what;
    std::string sheet;
    std::vector<std::string> wavs;  // made in the folder
    std::vector<std::string> leftovers;
  } cases[] = {
      {"one image", marker + "FILE \"KelvoTMP.wav\" WAVE\r\n", {"KelvoTMP.wav"}, {"KelvoTMP.wav", "KelvoTMP.cue"}},
      {"one file per track",
       marker + "FILE \"KelvoTMP01.wav\" WAVE\r\nFILE \"02.wav\" WAVE\r\nFILE \"KelvoTMP02.wav\" WAVE\r\n",
       {"KelvoTMP01.wav", "02.wav"},
       {"KelvoTMP01.wav", "KelvoTMP.cue"}},
      {"the user's own sheet of that name", "FILE \"KelvoTMP.wav\" WAVE\r\n", {"KelvoTMP.wav"}, {}},
      {"the marker further down", "REM x\r\n" + marker + "FILE \"KelvoTMP.wav\" WAVE\r\n", {"KelvoTMP.wav"}, {}},
      {"a name that is not ours", marker + "FILE \"Album.wav\" WAVE\r\n", {"Album.wav"}, {"KelvoTMP.cue"}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.Write("KelvoTMP.cue", c.sheet);
    for (const std::string& wav : c.wavs) dir.Write(wav, "RIFF");
    std::vector<std::string> expected;
    for (const std::string& name : c.leftovers) expected.push_back(dir / name);
    EXPECT_EQ(LeftoverTempFiles(dir.Path()), expected) << c.what;
  }
  test::TempDir dir;
  std::string elsewhere = dir.Write("elsewhere.wav", "RIFF");
  dir.Write("KelvoTMP.cue", marker + "FILE \"KelvoTMP.wav\" WAVE\r\n");
  std::filesystem::create_symlink(elsewhere, dir / "KelvoTMP.wav");
  EXPECT_EQ(LeftoverTempFiles(dir.Path()), std::vector<std::string>{dir / "KelvoTMP.cue"}) << "a link stays";
}

}  // namespace
}  // namespace kelvo
