#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unique_fd.h"

namespace kelvo::arcue {

InputFile ReadInputFile(const std::string& path, size_t limit) {
  InputFile file;
  UniqueFd fd = UniqueFd::Open(path, O_RDONLY | O_NONBLOCK);
  if (!fd) {
    file.error = errno;
    return file;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    file.status = ReadStatus::kNotRegular;
    return file;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.status = ReadStatus::kCannotRead;
      file.error = errno;
      return file;
    }
    if (n == 0) break;
    if (static_cast<size_t>(n) > limit - file.bytes.size()) {
      file.status = ReadStatus::kTooLarge;
      file.bytes.clear();
      return file;
    }
    file.bytes.append(buffer, static_cast<size_t>(n));
  }
  file.status = ReadStatus::kRead;
  return file;
}

}  // namespace kelvo::arcue
