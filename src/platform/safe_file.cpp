#include "platform/safe_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/own_files.h"
#include "platform/paths.h"

namespace kelvo {

namespace {

class RefusalCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "file refused"; }
  std::string message(int code) const override {
    switch (static_cast<FileRefusal>(code)) {
      case FileRefusal::kLink:
        return "is a symbolic link";
      case FileRefusal::kNotRegular:
        return "is not a regular file";
      case FileRefusal::kOtherLinks:
        return "has other hard links";
      case FileRefusal::kReadOnly:
        return "is read-only";
      case FileRefusal::kTooLarge:
        return "is too large";
    }
    return "refused";
  }
};

[[noreturn]] void Fail(int error, const std::string& path) {
  throw std::system_error(error, std::generic_category(), path);
}

// The folder that holds the path's entry: "/" for a file in the root, "."
// for a bare name.
std::string ContainingFolder(const std::string& path) {
  std::string folder = FolderOf(path);
  if (!folder.empty()) return folder;
  return path.rfind('/', 0) == 0 ? "/" : ".";
}

// A new own file beside the path, named ".<name>.<random>" (the name cut
// short, so that a long name still leaves room).
std::pair<std::string, UniqueFd> CreateTemporaryBeside(const std::string& path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  std::string folder = ContainingFolder(path);
  std::string prefix = (folder == "/" ? "" : folder) + "/." + FileNameOf(path).substr(0, 200) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = prefix + std::to_string(random() % 1000000000);
    UniqueFd fd = CreateOwnFile(temp);
    if (fd || errno != EEXIST) return {temp, std::move(fd)};
  }
  return {prefix, UniqueFd()};
}

// The existing file at the path may be replaced: a plain, writable regular file.
void CheckReplaceable(const std::string& path, const struct stat& st) {
  if (S_ISLNK(st.st_mode)) ThrowRefusal(FileRefusal::kLink, path);
  if (!S_ISREG(st.st_mode)) ThrowRefusal(FileRefusal::kNotRegular, path);
  // Root may write anything: a file without any write permission counts as
  // read-only for it too.
  if ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    ThrowRefusal(FileRefusal::kReadOnly, path);
  }
}

}  // namespace

std::error_code MakeErrorCode(FileRefusal refusal) {
  static const RefusalCategory category;
  return {static_cast<int>(refusal), category};
}

void ThrowRefusal(FileRefusal refusal, const std::string& path) {
  throw std::system_error(MakeErrorCode(refusal), path);
}

UniqueFd OpenRegularFile(const std::string& path) {
  UniqueFd fd = UniqueFd::Open(path, O_RDONLY | O_NONBLOCK);
  if (!fd) Fail(errno, path);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) Fail(errno, path);
  if (!S_ISREG(st.st_mode)) ThrowRefusal(FileRefusal::kNotRegular, path);
  ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string ReadRegularFile(const std::string& path, std::size_t limit) {
  UniqueFd fd = OpenRegularFile(path);
  std::string content;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno, path);
    if (n == 0) return content;
    if (static_cast<std::size_t>(n) > limit - content.size()) ThrowRefusal(FileRefusal::kTooLarge, path);
    content.append(buffer, static_cast<size_t>(n));
  }
}

std::error_code CheckPlainFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) return MakeErrorCode(FileRefusal::kLink);
  if (!S_ISREG(st.st_mode)) return MakeErrorCode(FileRefusal::kNotRegular);
  if (st.st_nlink > 1) return MakeErrorCode(FileRefusal::kOtherLinks);
  return {};
}

void ReplaceFile(const std::string& path, std::string_view bytes) {
  struct stat old {};
  bool exists = ::lstat(path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) Fail(errno, path);
  if (exists) CheckReplaceable(path, old);

  auto [temp, fd] = CreateTemporaryBeside(path);
  if (!fd) Fail(errno, path);
  if (exists) {
    // Root replacing a user's file hands it back to the user.
    (void)::fchown(fd.Get(), old.st_uid, old.st_gid);
  }
  bool written = (!exists || ::fchmod(fd.Get(), old.st_mode & 07777) == 0) && fd.WriteAll(bytes) &&
                 ::fsync(fd.Get()) == 0 && fd.Close() && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!written) {
    int error = errno;
    RemoveOwnFile(temp);
    Fail(error, path);
  }
  ForgetOwnFile(temp);
}

void SyncFolderOf(const std::string& path) {
  UniqueFd fd = UniqueFd::Open(ContainingFolder(path), O_RDONLY | O_DIRECTORY);
  if (fd) ::fsync(fd.Get());
}

}  // namespace kelvo
