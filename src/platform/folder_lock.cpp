#include "platform/folder_lock.h"

#include <sys/file.h>

namespace kelvo {

FolderLock::Result FolderLock::TryLock(const std::string& folder) {
  Unlock();
  UniqueFd fd = UniqueFd::Open(folder, O_RDONLY | O_DIRECTORY);
  if (!fd) return Result::kUnsupported;
  int result;
  do result = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result != 0) return errno == EWOULDBLOCK ? Result::kInUse : Result::kUnsupported;
  fd_ = std::move(fd);
  return Result::kLocked;
}

}  // namespace kelvo
