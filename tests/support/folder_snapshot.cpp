#include "support/folder_snapshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "support/temp_dir.h"

namespace kelvo::test {

namespace fs = std::filesystem;

namespace {

std::string Describe(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "gone";
  std::string identity = " mode " + std::to_string(st.st_mode & 07777) + " inode " + std::to_string(st.st_ino) +
                         " links " + std::to_string(st.st_nlink);
  if (S_ISLNK(st.st_mode)) return "link -> " + fs::read_symlink(path).string();
  if (S_ISFIFO(st.st_mode)) return "fifo" + identity;
  if (S_ISDIR(st.st_mode)) return "folder" + identity;
  if (!S_ISREG(st.st_mode)) return "device" + identity;
  return "file" + identity + " [" + ReadFile(path) + "]";
}

}  // namespace

namespace {

// Links are described, never followed: a link loop or one to "/" is one entry.
void Add(const fs::path& root, const fs::path& folder, FolderSnapshot& snapshot) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    snapshot[entry.path().lexically_relative(root).string()] = Describe(entry.path());
    if (entry.symlink_status().type() == fs::file_type::directory) Add(root, entry.path(), snapshot);
  }
}

}  // namespace

FolderSnapshot SnapshotOf(const std::string& folder) {
  FolderSnapshot snapshot;
  Add(folder, folder, snapshot);
  return snapshot;
}

const char* TrapName(Trap trap) {
  switch (trap) {
    case Trap::kSymlink:
      return "symbolic link";
    case Trap::kDanglingSymlink:
      return "dangling symbolic link";
    case Trap::kHardLink:
      return "hard link";
    case Trap::kFifo:
      return "FIFO";
    case Trap::kFolder:
      return "folder";
  }
  return "?";
}

void PlaceTrap(Trap trap, const std::string& path, const std::string& target) {
  bool made = false;
  switch (trap) {
    case Trap::kSymlink:
      made = ::symlink(target.c_str(), path.c_str()) == 0;
      break;
    case Trap::kDanglingSymlink:
      made = ::symlink((target + ".missing").c_str(), path.c_str()) == 0;
      break;
    case Trap::kHardLink:
      made = ::link(target.c_str(), path.c_str()) == 0;
      break;
    case Trap::kFifo:
      made = ::mkfifo(path.c_str(), 0644) == 0;
      break;
    case Trap::kFolder:
      made = ::mkdir(path.c_str(), 0755) == 0;
      break;
  }
  if (!made) throw std::runtime_error("cannot place a " + std::string(TrapName(trap)) + " at " + path);
}

}  // namespace kelvo::test
