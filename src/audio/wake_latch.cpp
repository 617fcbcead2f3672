#include "audio/wake_latch.h"

namespace kelvo {

bool WakeLatch::Park() {
  LockHolder lock = Lock();
  auto leave = [&] { return wakePending_ || retired_ || released_; };
  if (!leave()) {
    parked_ = true;
    Announce();
    if (onPark_) {
      // Outside the lock: a wake that comes meanwhile is kept as ever.
      lock.unlock();
      onPark_();
      lock.lock();
    }
  }
  WaitUntil(lock, leave);
  parked_ = false;
  if (released_) return false;
  if (retired_) {
    retired_ = false;
    return false;
  }
  wakePending_ = false;
  return true;
}

void WakeLatch::Retire() {
  LockHolder lock = Lock();
  retired_ = true;
  Announce();
}

void WakeLatch::Wake() {
  LockHolder lock = Lock();
  wakePending_ = true;
  parked_ = false;
  Announce();
}

void WakeLatch::Release() {
  LockHolder lock = Lock();
  released_ = true;
  Announce();
}

bool WakeLatch::Parked() const {
  LockHolder lock = Lock();
  return parked_;
}

}  // namespace kelvo
