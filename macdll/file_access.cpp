#include "file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "mac_dll.h"

namespace macdll {

int32_t OpenRegularFile(const std::string& path, kelvo::UniqueFd& fd) {
  // O_NONBLOCK keeps a FIFO of that name from blocking the open; it has no
  // effect on the regular file that is accepted.
  fd = kelvo::UniqueFd::Open(path, O_RDONLY | O_NONBLOCK);
  if (!fd) return errno == ENOMEM ? MAC_ERROR_INSUFFICIENT_MEMORY : MAC_ERROR_INVALID_INPUT_FILE;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) return MAC_ERROR_IO_READ;
  if (!S_ISREG(info.st_mode)) {
    fd.Reset();
    return MAC_ERROR_INVALID_INPUT_FILE;
  }
  return MAC_ERROR_SUCCESS;
}

int64_t ReadAt(int fd, int64_t offset, void* buffer, size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t FileSize(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return -1;
  return info.st_size;
}

}  // namespace macdll
