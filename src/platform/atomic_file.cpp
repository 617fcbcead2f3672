#include "platform/atomic_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "platform/text_lines.h"
#include "platform/unique_fd.h"

namespace kelvo {

namespace {

// The process's umask, read without changing it (umask(2) can only swap).
mode_t CurrentUmask() {
  try {
    for (const std::string& line : SplitLines(ReadWholeFile("/proc/self/status"))) {
      if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
  } catch (const std::system_error&) {
  }
  return 022;
}

// The file a write to the path lands in: the target of a link, else the path.
std::string WriteTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The folder that holds the path's entry: "/" for a file in the root, "."
// for a bare name.
std::string ContainingFolder(const std::string& path) {
  std::string folder = FolderOf(path);
  if (!folder.empty()) return folder;
  return path.rfind('/', 0) == 0 ? "/" : ".";
}

[[noreturn]] void Fail(int error, const std::string& path) {
  throw std::system_error(error, std::generic_category(), path);
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::string target = WriteTarget(path);
  std::string folder = ContainingFolder(target);
  std::string pattern = (folder == "/" ? "" : folder) + "/." + FileNameOf(target) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd) Fail(errno, path);
  const std::string temp(name.data());

  struct stat old {};
  mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
  bool written = ::fchmod(fd.get(), mode) == 0 && fd.WriteAll(bytes) && ::fsync(fd.get()) == 0 && fd.Close() &&
                 ::rename(temp.c_str(), target.c_str()) == 0;
  if (!written) {
    int error = errno;
    ::unlink(temp.c_str());
    Fail(error, path);
  }
}

void SyncFolderOf(const std::string& path) {
  UniqueFd fd = UniqueFd::Open(ContainingFolder(path), O_RDONLY | O_DIRECTORY);
  if (fd) ::fsync(fd.get());
}

}  // namespace kelvo
