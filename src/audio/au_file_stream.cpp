#include "audio/au_file_stream.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "audio/au_exception.h"
#include "platform/own_files.h"
#include "platform/safe_file.h"

namespace kelvo {

namespace {

// Takes the advisory lock that stands for a sharing mode. False only when
// another opener holds a lock that conflicts; a file system without locks
// opens unlocked.
bool LockForSharing(int fd, int operation) {
  if (operation == LOCK_UN) return true;
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno != EWOULDBLOCK;
  }
  return true;
}

// Which lock a mode takes: none when others may write; shared for a reader
// that lets others read; exclusive otherwise.
int LockFor(uint16_t mode) {
  int access = mode & 0x3;
  int share = (mode >> 4) & 0xF;
  if (share >= 3) return LOCK_UN;
  if (share == 2 && access == 0) return LOCK_SH;
  return LOCK_EX;
}

// An existing regular file; an invalid descriptor for anything else. A FIFO
// or a device is refused without waiting for its other end. A file to read
// may be reached through a link; one to write never is.
UniqueFd OpenRegular(const std::string& name, int access) {
  if (access == O_RDONLY) {
    try {
      return OpenRegularFile(name);
    } catch (const std::system_error&) {
      return UniqueFd();
    }
  }
  UniqueFd fd = UniqueFd::Open(name, access | O_NOFOLLOW | O_NONBLOCK);
  struct stat info;
  if (!fd || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return UniqueFd();
  int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return UniqueFd();
  return fd;
}

}  // namespace

TAuFileStream::TAuFileStream(const std::string& fileName, uint16_t mode) : fileName_(fileName) {
  if (mode == kFileCreate) {
    Create();
  } else {
    OpenExisting(mode);
  }
}

void TAuFileStream::Create() {
  RemoveOwnEarlierFile();
  // Only a new file is made: an entry that is there (a file of someone
  // else, a link, a FIFO, a folder) stays as it is and fails the creation.
  UniqueFd fd = CreateOwnFile(fileName_, O_RDWR);
  if (!fd) throw EAuException(std::generic_category().message(errno));
  if (!LockForSharing(fd.Get(), LOCK_EX)) throw EAuException(std::generic_category().message(EBUSY));
  fd_ = std::move(fd);
}

void TAuFileStream::RemoveOwnEarlierFile() {
  if (!IsOwnFile(fileName_)) return;
  // Another opener that still holds the file keeps it.
  UniqueFd old = OpenOwnFile(fileName_, O_RDONLY);
  if (!old) return;
  if (!LockForSharing(old.Get(), LOCK_EX)) throw EAuException(std::generic_category().message(EBUSY));
  if (!RemoveOwnFile(fileName_) && errno != 0) throw EAuException(std::generic_category().message(errno));
}

void TAuFileStream::OpenExisting(uint16_t mode) {
  static constexpr int kAccess[] = {O_RDONLY, O_WRONLY, O_RDWR};
  int access = mode & 0x3;
  UniqueFd fd;
  if (access < 3) fd = OpenRegular(fileName_, kAccess[access]);
  if (!fd || !LockForSharing(fd.Get(), LockFor(mode))) throw EAuException("Cannot open file " + fileName_);
  fd_ = std::move(fd);
}

int64_t TAuFileStream::Read(void* buffer, size_t count) noexcept {
  ssize_t n;
  do n = ::read(fd_.Get(), buffer, count);
  while (n < 0 && errno == EINTR);
  return n;
}

int64_t TAuFileStream::Write(const void* buffer, size_t count) noexcept {
  ssize_t n;
  do n = ::write(fd_.Get(), buffer, count);
  while (n < 0 && errno == EINTR);
  return n;
}

int64_t TAuFileStream::Seek(int64_t offset, TSeekOrigin origin) noexcept {
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  return ::lseek(fd_.Get(), offset, kWhence[static_cast<int>(origin)]);
}

int64_t TAuFileStream::Size() noexcept {
  struct stat info;
  return ::fstat(fd_.Get(), &info) == 0 ? info.st_size : -1;
}

}  // namespace kelvo
