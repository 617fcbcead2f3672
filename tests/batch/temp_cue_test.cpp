#include "batch/temp_cue.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace kelvo {
namespace {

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
    EXPECT_EQ(test::ReadFile(dir / "KelvoTMP.cue"), c.expected) << c.what;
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

}  // namespace
}  // namespace kelvo
