#include "batch/process_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "support/temp_dir.h"

namespace kelvo {
namespace {

TEST(TLogFile, WritesEveryLineWithCrLfAndNothingBeforeTheFirstLine) {
  test::TempDir dir;
  std::string path = dir / "KelvoTestGUILog.txt";
  TLogFile log(path);
  EXPECT_FALSE(test::ReadFile(path).size());  // nothing created yet
  log.AddLine("File: /music/a b.cue");
  log.AddLine("");
  log.AddLine("\xC3\xBC bytes");
  EXPECT_EQ(test::ReadFile(path), "File: /music/a b.cue\r\n\r\n\xC3\xBC bytes\r\n");
}

TEST(TLogFile, CreatingTheLogReplacesAnOldOne) {
  test::TempDir dir;
  std::string path = dir.Write("log.txt", "old batch\r\n");
  TLogFile first(path);
  EXPECT_FALSE(::access(path.c_str(), F_OK) == 0);
  first.AddLine("second batch");
  EXPECT_EQ(test::ReadFile(path), "second batch\r\n");
}

TEST(TLogFile, UnwritableFolderDropsLinesSilently) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  test::TempDir dir;
  std::string folder = dir.MakeDir("ro");
  ::chmod(folder.c_str(), 0555);
  TLogFile log(folder + "/log.txt");
  EXPECT_NO_THROW(log.AddLine("lost"));
  EXPECT_NO_THROW(log.AddLine("lost too"));
  EXPECT_FALSE(::access((folder + "/log.txt").c_str(), F_OK) == 0);
}

TEST(TLogFile, PathThatCannotHoldAFileDropsLinesSilently) {
  test::TempDir dir;
  std::string notAFolder = dir.Write("file", "x");
  for (std::string path : {dir / "no/such/folder/log.txt", notAFolder + "/log.txt"}) {
    TLogFile log(path);
    EXPECT_NO_THROW(log.AddLine("lost")) << path;
  }
  EXPECT_EQ(test::ReadFile(notAFolder), "x");
}

TEST(StampedLine, BracketsTheLocalDateAndTimeBeforeTheMessage) {
  std::regex shape(R"(\[[^\]]+ \d\d:\d\d:\d\d\]  Start operation)");
  EXPECT_TRUE(std::regex_match(StampedLine(kStampCloseBlank, " Start operation"), shape))
      << StampedLine(kStampCloseBlank, " Start operation");
  std::string line = StampedLine(kStampClose, " MainProc -> canceled by user");
  EXPECT_EQ(line.substr(line.find(']')), "] MainProc -> canceled by user");
}

}  // namespace
}  // namespace kelvo
