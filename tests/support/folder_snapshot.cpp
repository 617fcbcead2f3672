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

FolderSnapshot SnapshotOf(const std::string& folder) {
  FolderSnapshot snapshot;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    snapshot[fs::relative(it->path(), folder).string()] = Describe(it->path());
  }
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
