#include "platform/folder_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/reading_order.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

// Every path the search reports, in order, relative to base.
std::vector<std::string> Found(const std::string& root, const std::string& pattern, const std::string& base) {
  std::vector<std::string> found;
  FolderSearchEvents events;
  events.onFile = [&](const std::string& path) {
    found.push_back(path.rfind(base + "/", 0) == 0 ? path.substr(base.size() + 1) : path);
  };
  EXPECT_TRUE(SearchFolderTree(root, pattern, events));
  return found;
}

TEST(ReadsBefore, NumbersByValueLetterCaseAside) {
  const std::vector<std::pair<std::string, std::string>> inOrder = {
      {"CD2", "CD10"},        {"cd1", "CD2"},       {"Disc 9.cue", "Disc 10.cue"},
      {"A.cue", "a.cue"},     {"album", "Album 2"}, {"track01", "track2"},
      {"2 Live", "10 Years"}, {"abc", "abd"},       {"Z", "zz"},
      {"part 1b", "part 1c"}, {"x", "x1"},
  };
  for (const auto& [before, after] : inOrder) {
    EXPECT_TRUE(ReadsBefore(before, after)) << before << " < " << after;
    EXPECT_FALSE(ReadsBefore(after, before)) << after << " > " << before;
  }
  EXPECT_FALSE(ReadsBefore("same", "same"));
}

// A folder's files by name, then its subfolders by name, each with its
// whole tree; whatever order the file system lists them in.
TEST(FolderSearch, ReportsInTheOrderAUserReads) {
  test::TempDir dir;
  for (const char* name : {"root/CD5/disc.cue", "root/CD10/disc.cue", "root/cd1/disc.cue", "root/CD8/disc.cue",
                           "root/b.cue", "root/a.cue", "root/A.cue", "root/track10.cue", "root/track9.cue",
                           "root/UPPER.CUE", "root/notes.txt", "root/CD5/extra/deep.cue", "root/CD5/a.cue"}) {
    dir.Write(name, "x");
  }
  dir.MakeDir("root/folder.cue");
  EXPECT_EQ(Found(dir / "root", "*.cue", dir.Path()),
            (std::vector<std::string>{"root/A.cue", "root/a.cue", "root/b.cue", "root/track9.cue", "root/track10.cue",
                                      "root/UPPER.CUE", "root/cd1/disc.cue", "root/CD5/a.cue", "root/CD5/disc.cue",
                                      "root/CD5/extra/deep.cue", "root/CD8/disc.cue", "root/CD10/disc.cue"}));
}

// Ending the search in the middle of a folder: what the folder listed so
// far is still reported, in order, and no subfolder is entered.
TEST(FolderSearch, EndedSearchReportsTheFilesListedSoFar) {
  test::TempDir dir;
  for (int i = 1; i <= 6; ++i) dir.Write("root/disc " + std::to_string(i) + ".cue", "x");
  dir.Write("root/sub/inner.cue", "x");
  std::vector<std::string> found;
  int entries = 0;
  FolderSearchEvents events;
  events.onEntry = [&] { return ++entries < 5; };
  events.onFile = [&](const std::string& path) { found.push_back(FileNameOf(path)); };
  EXPECT_FALSE(SearchFolderTree(dir / "root", "*.cue", events));
  EXPECT_EQ(entries, 5);
  EXPECT_GE(found.size(), 3u);  // at most one of the four entries was the subfolder
  EXPECT_LE(found.size(), 4u);
  EXPECT_TRUE(std::is_sorted(found.begin(), found.end(), ReadsBefore));
  EXPECT_EQ(std::count(found.begin(), found.end(), "inner.cue"), 0);
}

// Whether /dev is the kernel's devtmpfs (a container may give it a plain
// tmpfs, which is an ordinary file system).
bool DevIsDevtmpfs() {
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint;
    fields >> id >> parent >> device >> root >> mountPoint;
    const size_t dash = line.find(" - ");
    if (mountPoint == "/dev" && dash != std::string::npos && line.compare(dash + 3, 9, "devtmpfs ") == 0) return true;
  }
  return false;
}

// Links to folders are followed, each real folder once; links to the folder
// itself or to a folder above it, and the kernel's pseudo file systems, are
// not. Every file below a link that is followed would be reported: the
// pattern matches every name.
TEST(FolderSearch, StaysInTheTreeThroughLinks) {
  test::TempDir dir;
  dir.Write("tree/own.cue", "x");
  dir.Write("tree/sub/s.cue", "x");
  dir.Write("elsewhere/far/album.cue", "x");
  dir.Write("elsewhere/beside.cue", "x");
  struct Link {
    const char* name;
    std::string target;
  };
  std::vector<Link> links = {
      {"tree/sub/up", ".."},                      // a loop through the folder above
      {"tree/self", "."},                         // the folder itself
      {"tree/root", "/"},                         // the whole machine
      {"tree/above", dir.Path()},                 // the folder that holds the tree
      {"tree/far", dir / "elsewhere/far"},        // a folder on another disk, say
      {"tree/far again", dir / "elsewhere/far"},  // the same folder once more
      {"elsewhere/far/back", ".."},               // above the linked folder's real place
      {"elsewhere/far/tree", dir / "tree"},       // back to where the search began
      {"tree/proc", "/proc"},                     // pseudo file systems
      {"tree/self process", "/proc/self"},
      {"tree/sys", "/sys"},
      {"tree/terminals", "/dev/pts"},
  };
  if (DevIsDevtmpfs()) links.push_back({"tree/dev", "/dev"});
  for (const Link& link : links) ASSERT_EQ(::symlink(link.target.c_str(), (dir / link.name).c_str()), 0) << link.name;
  const test::FolderSnapshot before = test::SnapshotOf(dir.Path());

  EXPECT_EQ(Found(dir / "tree", "*", dir.Path()),
            (std::vector<std::string>{"tree/own.cue", "tree/far/album.cue", "tree/sub/s.cue"}));
  EXPECT_EQ(test::SnapshotOf(dir.Path()), before);
}

TEST(FolderSearch, NeverEntersAPseudoFileSystemEvenAsItsRoot) {
  for (const char* root : {"/proc", "/proc/self", "/sys"}) {
    EXPECT_EQ(Found(root, "*", ""), std::vector<std::string>{}) << root;
  }
}

}  // namespace
}  // namespace kelvo
