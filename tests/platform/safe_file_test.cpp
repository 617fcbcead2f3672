#include "platform/safe_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <system_error>

#include "support/capabilities.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Everything in the folder but the named files: leftover temporary files.
std::vector<std::string> Others(const std::string& folder, const std::vector<std::string>& names) {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename();
    if (std::find(names.begin(), names.end(), name) == names.end()) others.push_back(name);
  }
  return others;
}

TEST(ReplaceFile, NewFileGetsTheUmaskAndAnExistingOneKeepsItsMode) {
  test::TempDir dir;
  std::string path = dir / "a.ini";
  mode_t mask = ::umask(022);
  ReplaceFile(path, "one");
  ::umask(mask);
  EXPECT_EQ(test::ReadFile(path), "one");
  EXPECT_EQ(ModeOf(path), 0644u);

  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ReplaceFile(path, "two");
  EXPECT_EQ(test::ReadFile(path), "two");
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(Others(dir.Path(), {"a.ini"}), std::vector<std::string>{});
}

// Whatever stands at the name and is not a plain writable file stays as it
// is, and so does what a link points at.
TEST(ReplaceFile, RefusesLinksAndOtherEntriesAndLeavesThemAsTheyAre) {
  for (test::Trap trap : {test::Trap::kSymlink, test::Trap::kDanglingSymlink, test::Trap::kFifo, test::Trap::kFolder}) {
    test::TempDir dir;
    std::string target = dir.Write("elsewhere/passwd", "root:x:0:0");
    std::string path = dir / "Settings.ini";
    test::PlaceTrap(trap, path, target);
    test::FolderSnapshot before = test::SnapshotOf(dir.Path());
    EXPECT_THROW(ReplaceFile(path, "new"), std::system_error) << test::TrapName(trap);
    EXPECT_EQ(test::SnapshotOf(dir.Path()), before) << test::TrapName(trap);
  }
}

// Without any write permission a file is kept, for root too.
TEST(ReplaceFile, ReadOnlyFileIsKept) {
  test::TempDir dir;
  std::string path = dir.Write("Settings.ini", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  try {
    ReplaceFile(path, "new");
    ADD_FAILURE() << "replaced";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), MakeErrorCode(FileRefusal::kReadOnly));
  }
  EXPECT_EQ(test::ReadFile(path), "old");
  EXPECT_EQ(Others(dir.Path(), {"Settings.ini"}), std::vector<std::string>{});
}

// A hard link is a name of its own: the other name keeps the old content.
TEST(ReplaceFile, AHardLinkedNameIsReplacedAloneAndTheOtherNameKeepsItsContent) {
  test::TempDir dir;
  std::string other = dir.Write("other.txt", "old");
  std::string path = dir / "report.txt";
  test::PlaceTrap(test::Trap::kHardLink, path, other);
  ReplaceFile(path, "new");
  EXPECT_EQ(test::ReadFile(path), "new");
  EXPECT_EQ(test::ReadFile(other), "old");
}

// A write that fails on the way (a full disk, here a file size limit) keeps
// the old file whole and leaves no temporary file.
TEST(ReplaceFile, FailedWriteKeepsTheOldFileWhole) {
  test::TempDir dir;
  std::string path = dir.Write("~Album.txt", "complete old report");
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(ReplaceFile(path, std::string(4096, 'x')), std::system_error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(test::ReadFile(path), "complete old report");
  EXPECT_EQ(Others(dir.Path(), {"~Album.txt"}), std::vector<std::string>{});
}

// Running as root, a name too long for the file system still fails cleanly.
TEST(ReplaceFile, NameTooLongFailsWithTheSystemsReason) {
  test::TempDir dir;
  std::string path = dir / ("~" + std::string(255, 'a') + ".txt");
  try {
    ReplaceFile(path, "report");
    ADD_FAILURE() << "written";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::errc::filename_too_long);
  }
  EXPECT_EQ(Others(dir.Path(), {}), std::vector<std::string>{});
}

TEST(ReplaceFile, FailureNamesThePathAndLeavesNothingBehind) {
  test::TempDir dir;
  dir.Write("file", "x");
  for (std::string path : {dir / "file/a.ini", dir / "missing/a.ini"}) {
    try {
      ReplaceFile(path, "data");
      ADD_FAILURE() << path;
    } catch (const std::system_error& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(Others(dir.Path(), {"file"}), std::vector<std::string>{});
}

TEST(ReplaceFile, ReadOnlyFolderKeepsTheOldFile) {
  test::TempDir dir;
  std::string folder = dir.MakeDir("ro");
  std::string path = dir.Write("ro/a.ini", "old");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  {
    test::DroppedCapabilities user({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
    EXPECT_THROW(ReplaceFile(path, "new"), std::system_error);
  }
  EXPECT_EQ(test::ReadFile(path), "old");
  EXPECT_EQ(Others(folder, {"a.ini"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// Reading never waits for a writer: what is not a regular file is refused
// at once, and a file over the limit is no sheet.
TEST(ReadRegularFile, RefusesWhatIsNotARegularFileAndWhatIsTooLarge) {
  test::TempDir dir;
  std::string fifo = dir / "album.cue";
  test::PlaceTrap(test::Trap::kFifo, fifo, "");
  std::string link = dir / "zero.cue";
  fs::create_symlink("/dev/zero", link);
  std::string big = dir.Write("big.cue", std::string(kMaxSheetBytes + 1, 'x'));
  struct Case {
    std::string path;
    std::error_code code;
  } cases[] = {
      {fifo, MakeErrorCode(FileRefusal::kNotRegular)},
      {link, MakeErrorCode(FileRefusal::kNotRegular)},
      {dir.Path(), MakeErrorCode(FileRefusal::kNotRegular)},
      {big, MakeErrorCode(FileRefusal::kTooLarge)},
      {dir / "missing.cue", std::make_error_code(std::errc::no_such_file_or_directory)},
  };
  for (const auto& c : cases) {
    try {
      ReadRegularFile(c.path, kMaxSheetBytes);
      ADD_FAILURE() << c.path;
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code(), c.code) << c.path;
      EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << error.what();
    }
  }
}

TEST(ReadRegularFile, ReadsARegularFileThroughALinkUpToTheLimit) {
  test::TempDir dir;
  std::string sheet = dir.Write("real.cue", std::string(kMaxSheetBytes, 'x'));
  fs::create_symlink(sheet, dir / "link.cue");
  EXPECT_EQ(ReadRegularFile(dir / "link.cue", kMaxSheetBytes).size(), kMaxSheetBytes);
}

}  // namespace
}  // namespace kelvo
