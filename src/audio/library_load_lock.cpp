#include "audio/library_load_lock.h"

namespace kelvo {

std::recursive_mutex& LibraryLoadLock() {
  // Never destroyed, so a library loaded while the process ends still finds it.
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

}  // namespace kelvo
