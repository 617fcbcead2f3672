/*
 * Reads, writes and removes the local copies of database answers at paths the caller gives.
 * Reading goes through ReadInputFile with the answer size cap. Writing fills a temporary file next
 * to the target and renames it over the target. Removal looks at the path with lstat first.
 */
#include "database_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "input_file.h"
#include "platform/unique_fd.h"

namespace kelvo::arcue {

namespace fs = std::filesystem;

std::optional<std::string> ReadCachedAnswer(const std::string& path) {
  InputFile file = ReadInputFile(path, kMaxAnswerBytes);
  // Any status other than kRead gives nullopt.
  if (file.status != ReadStatus::kRead) return std::nullopt;
  return std::move(file.bytes);
}

std::string StoreCachedAnswer(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) return ec.message();
  // The process id keeps the temporary files of two processes apart. O_EXCL and O_NOFOLLOW make
  // the open fail rather than reuse an existing file or follow a link at that name.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  UniqueFd fd = UniqueFd::Open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
  if (!fd) return "cannot write " + temporary + ": " + std::generic_category().message(errno);
  // Close is checked as well, since a write error may show only then; the rename runs only when
  // both succeeded.
  const bool written = fd.WriteAll(bytes) && fd.Close();
  if (written) fs::rename(temporary, path, ec);
  if (!written || ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);  // ours: created above
    return written ? ec.message() : "cannot write " + temporary;
  }
  return "";
}

void RemoveCachedAnswer(const std::string& path) {
  struct stat info {};
  // lstat looks at a symbolic link itself, and st_nlink of 1 leaves alone a file that has other
  // hard links.
  if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1) ::unlink(path.c_str());
}

}  // namespace kelvo::arcue
