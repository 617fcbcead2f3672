#include "platform/own_files.h"

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace kelvo {

namespace {

// A fixed table, so that a signal handler can walk it without allocating or
// locking. Changes are serialised by a mutex; a slot's path is written before
// it is published and unpublished before it is reused.
constexpr int kSlots = 64;
constexpr size_t kMaxPath = 4096;

struct Slot {
  std::atomic<bool> used{false};
  char path[kMaxPath];
  dev_t dev;
  ino_t ino;
};

Slot slots[kSlots];
std::mutex changes;

bool SameIdentity(const Slot& slot, const struct stat& st) { return slot.dev == st.st_dev && slot.ino == st.st_ino; }

// The published slot for the path; null when none. Call with changes held.
Slot* Find(const std::string& path) {
  for (Slot& slot : slots) {
    if (slot.used.load(std::memory_order_acquire) && path == slot.path) return &slot;
  }
  return nullptr;
}

// The slot's file is still at its path.
bool StillThere(const Slot& slot) {
  struct stat st {};
  return ::lstat(slot.path, &st) == 0 && S_ISREG(st.st_mode) && SameIdentity(slot, st);
}

// A slot whose file is gone (removed some other way) is taken again.
void Remember(const std::string& path, const struct stat& st) {
  if (path.size() >= kMaxPath) return;
  std::lock_guard lock(changes);
  Slot* slot = Find(path);
  for (int i = 0; !slot && i < kSlots; ++i) {
    if (!slots[i].used.load(std::memory_order_acquire) || !StillThere(slots[i])) slot = &slots[i];
  }
  if (!slot) return;  // full: the file is still created, only not cleaned up
  slot->used.store(false, std::memory_order_release);
  std::memcpy(slot->path, path.c_str(), path.size() + 1);
  slot->dev = st.st_dev;
  slot->ino = st.st_ino;
  slot->used.store(true, std::memory_order_release);
}

}  // namespace

UniqueFd CreateOwnFile(const std::string& path, int access) {
  UniqueFd fd = UniqueFd::Open(path, access | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  struct stat st {};
  if (fd && ::fstat(fd.Get(), &st) == 0) Remember(path, st);
  return fd;
}

UniqueFd OpenOwnFile(const std::string& path, int access) {
  UniqueFd fd = UniqueFd::Open(path, access | O_NOFOLLOW | O_NONBLOCK);
  if (!fd) return fd;
  struct stat st {};
  std::lock_guard lock(changes);
  Slot* slot = Find(path);
  if (::fstat(fd.Get(), &st) != 0 || !slot || !SameIdentity(*slot, st)) {
    errno = ESTALE;
    return UniqueFd();
  }
  return fd;
}

bool IsOwnFile(const std::string& path) {
  std::lock_guard lock(changes);
  Slot* slot = Find(path);
  return slot && StillThere(*slot);
}

bool RemoveOwnFile(const std::string& path) {
  std::lock_guard lock(changes);
  Slot* slot = Find(path);
  errno = 0;
  if (!slot) return false;
  if (!StillThere(*slot)) {
    slot->used.store(false, std::memory_order_release);
    errno = 0;
    return false;
  }
  if (::unlink(slot->path) != 0) return false;
  slot->used.store(false, std::memory_order_release);
  return true;
}

void ForgetOwnFile(const std::string& path) {
  std::lock_guard lock(changes);
  if (Slot* slot = Find(path)) slot->used.store(false, std::memory_order_release);
}

void RemoveOwnFilesNow() noexcept {
  for (Slot& slot : slots) {
    if (slot.used.load(std::memory_order_acquire) && StillThere(slot)) ::unlink(slot.path);
  }
}

}  // namespace kelvo
