#include "audio/run_state.h"

namespace kelvo {

void RunState::RequestRun() {
  {
    LockHolder lock = Lock();
    busy_ = true;
    stopRequested_ = false;
    ++requested_;
  }
  Wake();
}

uint64_t RunState::RequestStop(bool synchronous) {
  LockHolder lock = Lock();
  stopIssued_ = true;
  stopRequested_ = true;
  if (synchronous) silencedThrough_ = requested_;
  Announce();
  return requested_;
}

bool RunState::EndedThrough(uint64_t run) const {
  LockHolder lock = Lock();
  return ended_ >= run || finished_;
}

uint64_t RunState::BeginRun() {
  LockHolder lock = Lock();
  busy_ = true;
  const uint64_t run = ++begun_;
  Announce();
  return run;
}

void RunState::CompleteRun(bool completed) {
  LockHolder lock = Lock();
  if (completed) stopIssued_ = false;
  busy_ = false;
  Announce();
}

bool RunState::PostsDone(uint64_t run) const {
  LockHolder lock = Lock();
  return run > silencedThrough_;
}

void RunState::EndRun(uint64_t run) {
  LockHolder lock = Lock();
  ended_ = run;
  Announce();
}

void RunState::WorkerEnds() {
  LockHolder lock = Lock();
  if (!IsReleased()) return;
  finished_ = true;
  Announce();
}

void RunState::WaitIdleAfter(uint64_t run) {
  LockHolder lock = Lock();
  WaitUntil(lock, [&] { return IsParked() || begun_ > run || finished_; });
}

}  // namespace kelvo
