// Where the worker thread parks between runs. A wake that comes before the
// worker has parked is kept, so the next park returns at once: a run started
// while the previous one is still winding down is never lost.
//
// The latch's lock and condition are meant to be shared: a derived class
// keeps the rest of a thread's state beside the latch's under the same lock,
// and every change of either is announced to all waiters on the one
// condition, each of which checks what it waits for.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

namespace kelvo {

class WakeLatch {
 public:
  // Starts parked: the worker is created parked. onPark, when set, runs on
  // the parking thread each time it parks, so that a waiter that does not
  // wait on the condition can be woken.
  explicit WakeLatch(std::function<void()> onPark = {}) : onPark_(std::move(onPark)) {}
  WakeLatch(const WakeLatch&) = delete;
  WakeLatch& operator=(const WakeLatch&) = delete;

  // Blocks until woken, retired or released. Returns false when the thread
  // is to end (released, or retired to make way for a new thread), true
  // when woken.
  bool Park();
  // Wakes the parked thread, or keeps the wake for its next Park.
  void Wake();
  // Ends the present or next Park once; a kept wake stays for the thread
  // that parks next.
  void Retire();
  // Ends every present and future Park.
  void Release();

  // Parked and not yet woken.
  bool Parked() const;

 protected:
  using LockHolder = std::unique_lock<std::mutex>;

  LockHolder Lock() const { return LockHolder(mutex_); }
  // Tells every waiter that the state changed.
  void Announce() { changed_.notify_all(); }
  template <typename Predicate>
  void WaitUntil(LockHolder& lock, Predicate ready) {
    changed_.wait(lock, ready);
  }

  // The latch's own state, read with the lock held.
  bool IsParked() const { return parked_; }
  bool IsReleased() const { return released_; }

 private:
  const std::function<void()> onPark_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool wakePending_ = false;
  bool retired_ = false;
  bool released_ = false;
  bool parked_ = true;
};

}  // namespace kelvo
