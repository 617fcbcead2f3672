#include "audio/au_thread.h"

#include <exception>
#include <memory>

#include "audio/au_output.h"
#include "audio/event_handler.h"
#include "platform/ui_calls.h"
#include "platform/unhandled_exception.h"

namespace kelvo {

TAuThread::TAuThread(TAuOutput& output, RunState& state) : Output(output), state_(state) { Launch(); }

TAuThread::~TAuThread() { Terminate(); }

void TAuThread::Launch() {
  thread_ = std::thread([this] { Execute(); });
  // A fresh thread runs in its creator's class; an idle worker goes down.
  ApplyThreadPriority(thread_.native_handle(), priority_);
}

void TAuThread::StartRun() {
  RenewIfStuck();
  state_.RequestRun();
}

void TAuThread::Terminate() {
  if (!thread_.joinable()) return;
  state_.Release();
  thread_.join();
}

void TAuThread::SetPriority(TThreadPriority priority) {
  priority_ = priority;
  if (!thread_.joinable()) return;
  if (ApplyThreadPriority(thread_.native_handle(), priority)) {
    stuckIdle_ = false;
    return;
  }
  // Refused: an unprivileged thread cannot leave the idle class. A fresh
  // thread starts in the normal class; it takes over when the worker parks.
  stuckIdle_ = priority != TThreadPriority::tpIdle;
  RenewIfStuck();
}

int TAuThread::Policy() { return ThreadPolicy(thread_.native_handle()); }

void TAuThread::RenewIfStuck() {
  if (!stuckIdle_ || !state_.Parked() || !thread_.joinable()) return;
  state_.Retire();
  thread_.join();
  stuckIdle_ = false;
  Launch();
}

void TAuThread::Execute() {
  while (state_.Park()) {
    ExecuteRun();
    // A stuck idle thread cannot be replaced while it runs; after the run the
    // user-interface thread replaces it at the next Run or priority change.
  }
  state_.WorkerEnds();
  WakeUiThread();
}

void TAuThread::ExecuteRun() {
  const uint64_t run = state_.BeginRun();
  bool failed = false;
  try {
    Output.PrepareOutput();
    state_.SetOutputOpen(true);
    while (!state_.StopRequested()) {
      int32_t progress = Output.Progress();
      if (progress != lastProgress_) {
        lastProgress_ = progress;
        Post(TOutputEventKind::oeProgress, run);
      }
      if (!Output.OutputBlock(state_.StopRequested())) break;
    }
  } catch (...) {
    failed = true;
    Fail(run, ExceptionText(std::current_exception()));
  }
  state_.EndBlockLoop();
  CompleteRun(run, failed);
  if (state_.PostsDone(run)) Post(TOutputEventKind::oeDone, run);
  state_.EndRun(run);
  WakeUiThread();
}

void TAuThread::CompleteRun(uint64_t run, bool failed) {
  state_.SetOutputOpen(false);
  bool completed = true;
  try {
    Output.FinishOutput();
  } catch (...) {
    completed = false;
    // A file that could not be completed is no success: report it, unless
    // the run already reported why it failed.
    if (!failed) Fail(run, ExceptionText(std::current_exception()));
  }
  state_.CompleteRun(completed);
}

void TAuThread::Fail(uint64_t run, const std::string& message) {
  Output.SetErrorText(message);
  Post(TOutputEventKind::oeException, run);
}

void TAuThread::Post(TOutputEventKind kind, uint64_t run) {
  std::function<void(TComponent*)> handler;
  switch (kind) {
    case TOutputEventKind::oeProgress:
      handler = Output.OnProgress();
      break;
    case TOutputEventKind::oeDone:
      handler = Output.OnDone();
      break;
    case TOutputEventKind::oeException:
      handler = Output.OnThreadException();
      break;
  }
  if (!handler) return;
  auto event = std::make_unique<OutputEvent>();
  event->Kind = kind;
  event->Sender = &Output;
  event->Handler = std::move(handler);
  event->run = run;
  Output.events_.Post(std::move(event));
}

}  // namespace kelvo
