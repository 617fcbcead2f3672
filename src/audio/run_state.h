// The run state of one pipeline: a sink and its worker thread. It lives
// under the wake latch's one lock and condition, which the three threads
// share:
// - the user-interface thread asks for runs and stops (RequestRun,
//   RequestStop) and reads Busy and StopIssued;
// - the worker begins and ends runs, reads whether to stop, and parks;
// - the event thread waits until the worker is idle after a run before it
//   delivers that run's done event (WaitIdleAfter).
// Every change is announced on the condition. The user-interface thread
// waits by running its pending calls instead (RunUiCallsUntil): the worker
// wakes it (WakeUiThread) when it parks (the latch's onPark), ends a run and
// ends for good.
//
// Runs are numbered from 1 in the order they are asked for, which is the
// order the worker begins them: a Run is refused while the last one is busy,
// and each wake the worker takes begins one run.
#pragma once

#include <cstdint>

#include "audio/wake_latch.h"

namespace kelvo {

class RunState : public WakeLatch {
 public:
  using WakeLatch::WakeLatch;

  // User-interface thread.
  bool Busy() const { return Get(&RunState::busy_); }
  bool StopIssued() const { return Get(&RunState::stopIssued_); }
  bool Dying() const { return Get(&RunState::dying_); }
  void SetDying() { Put(&RunState::dying_, true); }
  // Marks the pipeline busy, drops a stop that no run took, and wakes the
  // worker for the next run.
  void RequestRun();
  // Asks the run to end after the current block. A synchronous stop also
  // silences it: it posts no done event. Returns the number of the run the
  // stop is for: the last one asked for, whether pending, current or over.
  uint64_t RequestStop(bool synchronous);
  // The run has ended, or the worker has ended for good.
  bool EndedThrough(uint64_t run) const;

  // Worker thread.
  // Numbers and announces the run that begins.
  uint64_t BeginRun();
  bool StopRequested() const { return Get(&RunState::stopRequested_); }
  // After the block loop: a stop that ended it is used up.
  void EndBlockLoop() { Put(&RunState::stopRequested_, false); }
  // Whether the sink's output is open (between PrepareOutput and
  // FinishOutput).
  void SetOutputOpen(bool open) { Put(&RunState::outputOpen_, open); }
  bool OutputOpen() const { return Get(&RunState::outputOpen_); }
  // FinishOutput is over: the pipeline is no longer busy, and a stop is no
  // longer issued when FinishOutput completed.
  void CompleteRun(bool completed);
  bool PostsDone(uint64_t run) const;
  void EndRun(uint64_t run);
  // The worker thread ends; for good unless it was retired.
  void WorkerEnds();

  // Event thread: waits until the worker has parked or ended for good after
  // the run, or has begun a later one.
  void WaitIdleAfter(uint64_t run);

 private:
  // One field, read, or changed and announced, under the lock.
  template <typename T>
  T Get(T RunState::*field) const {
    LockHolder lock = Lock();
    return this->*field;
  }
  template <typename T>
  void Put(T RunState::*field, T value) {
    LockHolder lock = Lock();
    this->*field = value;
    Announce();
  }

  bool busy_ = false;
  bool stopRequested_ = false;
  bool stopIssued_ = false;
  bool outputOpen_ = false;
  bool dying_ = false;
  bool finished_ = false;
  // Runs asked for, begun and ended so far. The user-interface thread counts
  // the requests itself, so that a stop finds a run the worker has taken
  // its wake for but not yet begun.
  uint64_t requested_ = 0;
  uint64_t begun_ = 0;
  uint64_t ended_ = 0;
  // Runs up to this one post no done event.
  uint64_t silencedThrough_ = 0;
};

}  // namespace kelvo
