#include "platform/ui_calls.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/unhandled_exception.h"

namespace kelvo {

namespace {

// A blocking call points at its caller's function; a posted one owns its
// function and is deleted once it has run.
struct PendingCall {
  const std::function<void()>* fn;
  bool done = false;
  std::function<void()> owned;
};

class UiCallQueue {
 public:
  UiCallQueue() = default;
  UiCallQueue(const UiCallQueue&) = delete;
  UiCallQueue& operator=(const UiCallQueue&) = delete;
  // Posted calls that never ran go with the queue.
  ~UiCallQueue() {
    for (PendingCall* call : queue_) {
      if (call->owned) delete call;
    }
  }

  void MarkUiThread() {
    std::lock_guard lock(mutex_);
    uiThread_ = std::this_thread::get_id();
  }

  bool IsUiThread() {
    std::lock_guard lock(mutex_);
    return uiThread_ == std::this_thread::get_id();
  }

  void Call(const std::function<void()>& fn) {
    if (IsUiThread()) return RunReportingExceptions(fn);
    PendingCall call{&fn, false, {}};
    std::function<void()> wake;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(&call);
      wake = wakeHook_;
    }
    queueChanged_.notify_all();
    if (wake) wake();
    std::unique_lock lock(mutex_);
    callDone_.wait(lock, [&] { return call.done; });
  }

  void Post(std::function<void()> fn) {
    if (!fn) return;
    auto* call = new PendingCall{nullptr, false, std::move(fn)};
    call->fn = &call->owned;
    std::function<void()> wake;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(call);
      wake = wakeHook_;
    }
    queueChanged_.notify_all();
    if (wake) wake();
  }

  bool RunPending() {
    AdoptUiThread();
    bool ran = false;
    for (;;) {
      PendingCall* call;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return ran;
        call = queue_.front();
        queue_.pop_front();
      }
      RunReportingExceptions(*call->fn);
      ran = true;
      if (call->owned) {
        delete call;
        continue;
      }
      {
        std::lock_guard lock(mutex_);
        call->done = true;
      }
      callDone_.notify_all();
    }
  }

  bool Wait(std::chrono::milliseconds timeout) {
    AdoptUiThread();
    std::unique_lock lock(mutex_);
    return queueChanged_.wait_for(lock, timeout, [&] { return !queue_.empty(); });
  }

  void RunUntil(const std::function<bool()>& done) {
    for (;;) {
      // The wakes seen before done() is checked: one that comes later, also
      // while the calls run, ends the wait below.
      uint64_t seen = Wakes();
      if (done()) return;
      RunPending();
      std::unique_lock lock(mutex_);
      queueChanged_.wait(lock, [&] { return !queue_.empty() || wakes_ != seen; });
    }
  }

  void Wake() {
    {
      std::lock_guard lock(mutex_);
      ++wakes_;
    }
    queueChanged_.notify_all();
  }

  void SetWakeHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    wakeHook_ = std::move(hook);
  }

 private:
  // The thread that runs the queue is the user-interface thread when no
  // thread was marked before.
  void AdoptUiThread() {
    std::lock_guard lock(mutex_);
    if (uiThread_ == std::thread::id()) uiThread_ = std::this_thread::get_id();
  }

  uint64_t Wakes() {
    std::lock_guard lock(mutex_);
    return wakes_;
  }

  std::mutex mutex_;
  // Signalled when a call is queued and on every Wake.
  std::condition_variable queueChanged_;
  std::condition_variable callDone_;
  std::deque<PendingCall*> queue_;
  std::thread::id uiThread_;
  std::function<void()> wakeHook_;
  uint64_t wakes_ = 0;
};

UiCallQueue& Queue() {
  static UiCallQueue queue;
  return queue;
}

}  // namespace

void MarkUiThread() { Queue().MarkUiThread(); }
bool IsUiThread() { return Queue().IsUiThread(); }
void CallOnUiThread(const std::function<void()>& fn) { Queue().Call(fn); }
void PostToUiThread(std::function<void()> fn) { Queue().Post(std::move(fn)); }
bool RunPendingUiCalls() { return Queue().RunPending(); }
bool WaitForUiCall(std::chrono::milliseconds timeout) { return Queue().Wait(timeout); }
void RunUiCallsUntil(const std::function<bool()>& done) { Queue().RunUntil(done); }
void WakeUiThread() { Queue().Wake(); }
void SetUiCallWakeHook(std::function<void()> hook) { Queue().SetWakeHook(std::move(hook)); }

}  // namespace kelvo
