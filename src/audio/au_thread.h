// The worker thread of one sink. Created parked; each Run wakes it for one
// run: prepare, move blocks until the input is exhausted or a stop is
// requested, finish, post the done event, park again. An error never ends
// the thread: it is kept in the sink's ErrorText and reported through
// OnThreadException. What the run's state is, and who waits for it, is kept
// in the sink's RunState.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "audio/output_event.h"
#include "audio/run_state.h"
#include "audio/thread_priority.h"

namespace kelvo {

class TAuThread {
 public:
  TAuThread(TAuOutput& output, RunState& state);
  // Terminates the thread.
  ~TAuThread();
  TAuThread(const TAuThread&) = delete;
  TAuThread& operator=(const TAuThread&) = delete;

  // Starts the next run: wakes the parked worker, or, while the last run is
  // still winding down, makes it go on with the next run instead of parking.
  void StartRun();
  // Asks the thread to end, wakes it and joins it. Idempotent.
  void Terminate();

  // Takes effect at once where the system lets it; a switch out of the idle
  // class that the system refuses to an unprivileged thread takes effect
  // when the worker next parks, on a fresh thread.
  void SetPriority(TThreadPriority priority);
  TThreadPriority Priority() const { return priority_; }
  // The thread's scheduling policy (SCHED_IDLE, SCHED_OTHER).
  int Policy();

 private:
  void Launch();
  // Replaces a parked thread that could not leave the idle class.
  void RenewIfStuck();
  void Execute();
  void ExecuteRun();
  // Finishes the run; reports an error of FinishOutput unless the run had
  // already failed.
  void CompleteRun(uint64_t run, bool failed);
  void Fail(uint64_t run, const std::string& message);
  void Post(TOutputEventKind kind, uint64_t run);

  TAuOutput& Output;
  RunState& state_;
  // The progress last reported (worker thread only).
  int32_t lastProgress_ = 0;
  std::atomic<TThreadPriority> priority_{TThreadPriority::tpNormal};
  bool stuckIdle_ = false;  // user-interface thread only
  std::thread thread_;
};

}  // namespace kelvo
