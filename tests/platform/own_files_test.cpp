/*
 * Tests the program's own-file helpers, the folder lock and AbsolutePath. CreateOwnFile refuses
 * any name already taken, whatever kind of entry stands there. IsOwnFile, OpenOwnFile and
 * RemoveOwnFile accept only the file this process created at that path, and RemoveOwnFilesNow
 * removes those still recorded. FolderLock excludes a second holder within one process until
 * Unlock. Folder snapshots taken before and after show that nothing else is touched.
 */
#include "platform/own_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/folder_lock.h"
#include "platform/paths.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

// Nothing is created where an entry of that name exists, and nothing of it
// changes.
TEST(CreateOwnFile, NeverTakesAnExistingName) {
  // A hard link to an existing file is refused too: the name is taken even though the entry looks
  // like an ordinary file.
  for (test::Trap trap : {test::Trap::kSymlink, test::Trap::kDanglingSymlink, test::Trap::kHardLink, test::Trap::kFifo,
                          test::Trap::kFolder}) {
    test::TempDir dir;
    std::string target = dir.Write("Album.flac", "fLaC audio");
    std::string path = dir / "KelvoTMP.wav";
    test::PlaceTrap(trap, path, target);
    test::FolderSnapshot before = test::SnapshotOf(dir.Path());
    UniqueFd fd = CreateOwnFile(path);
    EXPECT_FALSE(fd) << test::TrapName(trap);
    // errno must be EEXIST, so a caller can tell a taken name from other failures.
    EXPECT_EQ(errno, EEXIST) << test::TrapName(trap);
    EXPECT_FALSE(RemoveOwnFile(path)) << test::TrapName(trap);
    RemoveOwnFilesNow();
    // The unchanged snapshot after RemoveOwnFilesNow shows that the refused name left no record
    // that removes or alters the trap.
    EXPECT_EQ(test::SnapshotOf(dir.Path()), before) << test::TrapName(trap);
  }
}

TEST(OwnFiles, OnlyTheFileThisProcessMadeIsWrittenAgainOrRemoved) {
  test::TempDir dir;
  std::string path = dir / "KelvoTMP.cue";
  ASSERT_TRUE(CreateOwnFile(path));
  EXPECT_TRUE(IsOwnFile(path));
  EXPECT_TRUE(OpenOwnFile(path, O_WRONLY | O_APPEND));

  // Someone puts another file in its place: it is not ours.
  std::string other = dir.Write("other", "their data");
  // rename swaps a different file in under the same name, so the path matches but the file is not
  // the one this process created.
  ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
  EXPECT_FALSE(IsOwnFile(path));
  EXPECT_FALSE(OpenOwnFile(path, O_WRONLY | O_APPEND));
  EXPECT_FALSE(RemoveOwnFile(path));
  RemoveOwnFilesNow();
  EXPECT_EQ(test::ReadFile(path), "their data");
}

TEST(OwnFiles, RemovedOnRequestAndAllAtOnce) {
  test::TempDir dir;
  std::string a = dir / "a", b = dir / "b";
  ASSERT_TRUE(CreateOwnFile(a));
  ASSERT_TRUE(CreateOwnFile(b));
  EXPECT_TRUE(RemoveOwnFile(a));
  EXPECT_FALSE(FileExists(a));
  RemoveOwnFilesNow();
  EXPECT_FALSE(FileExists(b));
  // An empty snapshot shows that both files are gone and nothing else was left behind.
  EXPECT_EQ(test::SnapshotOf(dir.Path()), test::FolderSnapshot{});
}

// Two holders, even in one process, exclude each other; the lock ends with
// its holder.
TEST(FolderLock, ASecondHolderFindsTheFolderInUse) {
  test::TempDir dir;
  FolderLock first, second;
  EXPECT_EQ(first.TryLock(dir.Path()), FolderLock::Result::kLocked);
  EXPECT_EQ(second.TryLock(dir.Path()), FolderLock::Result::kInUse);
  first.Unlock();
  EXPECT_EQ(second.TryLock(dir.Path()), FolderLock::Result::kLocked);
  EXPECT_EQ(first.TryLock(dir / "missing"), FolderLock::Result::kUnsupported);
  // The empty snapshot shows that locking leaves no file in the folder, even while second still
  // holds the lock.
  EXPECT_EQ(test::SnapshotOf(dir.Path()), test::FolderSnapshot{});
}

TEST(AbsolutePath, CountsFromTheCurrentFolder) {
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  std::string here = cwd;
  struct Case {
    const char* path;
    std::string absolute;
  } cases[] = {
      {"", ""},    {"Album.cue", here + "/Album.cue"}, {"./-x.cue", here + "/-x.cue"},
      {".", here}, {"music/", here + "/music"},        {"/a//b/./c/", "/a/b/c"},
      {"/", "/"},  {"../up", here + "/../up"},
  };
  // Repeated slashes, "." parts and trailing slashes are dropped, ".." is kept as written, and an
  // empty path stays empty.
  for (const auto& c : cases) EXPECT_EQ(AbsolutePath(c.path), c.absolute) << c.path;
}

}  // namespace
}  // namespace kelvo
