#include "audio/au_output.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/au_exception.h"
#include "audio/event_handler.h"
#include "platform/ui_calls.h"

namespace kelvo {

TAuOutput::TAuOutput()
    : events_(TEventHandler::AddSink()), run_(WakeUiThread), FWorker(std::make_unique<TAuThread>(*this, run_)) {}

TAuOutput::~TAuOutput() {
  ShutDown();
  FWorker.reset();
  TEventHandler::RemoveSink();
}

void TAuOutput::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  run_.SetDying();
  Stop(false);
  StoreInput(nullptr);
  FWorker->Terminate();
  events_.Purge(this);
  // An event taken before the stop may still be on its way; it is skipped
  // (the sink is dying), but the event thread must be done with it.
  RunUiCallsUntil([this] { return !events_.Delivering(this); });
}

void TAuOutput::SetInput(TAuInput* input) {
  if (Busy()) {
    Stop(false);
    StoreInput(input);
    Run();
  } else {
    StoreInput(input);
  }
}

void TAuOutput::StoreInput(TAuInput* input) {
  TAuInput* old = FInput;
  if (old == input) return;
  if (old) old->RemoveFreeNotification(this);
  FInput = input;
  if (input) input->FreeNotification(this);
}

void TAuOutput::Notification(TComponent* removed) {
  if (removed != FInput.load()) return;
  // Like setting Input to none, without the restart that would fail.
  if (Busy()) Stop(false);
  StoreInput(nullptr);
}

void TAuOutput::Run() {
  SetErrorText("");
  if (Busy()) throw EAuException("Component is Busy");
  if (!FInput.load()) throw EAuException("Input is not assigned");
  FWorker->StartRun();
}

void TAuOutput::Stop(bool Asynchronous) {
  const uint64_t run = run_.RequestStop(!Asynchronous);
  // A block that takes long (a decoder reading on to find out how much
  // audio its file holds) must not hold the stop up.
  if (TAuInput* input = FInput) input->CancelRead();
  if (Asynchronous) return;
  events_.BlockSender(this);
  // The event thread may be waiting for the user-interface thread to run a
  // handler; run what is pending so that it can go on. The worker wakes this
  // wait when its run ends and when it ends for good.
  RunUiCallsUntil([this, run] { return run_.EndedThrough(run); });
  events_.UnblockSender();
}

int32_t TAuOutput::Progress() const {
  TAuInput* input = FInput;
  if (!input) return 0;
  int64_t size = input->Size();
  auto low = static_cast<uint32_t>(size);
  if (low == 0xFFFFFFFFu) return -1;
  if (low == 0) return 0;
  double percent = std::nearbyint(static_cast<double>(input->Position()) / static_cast<double>(size) * 100.0);
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(percent, kMin, kMax));
}

std::string TAuOutput::ErrorText() const {
  std::lock_guard lock(stateLock_);
  return FErrorText;
}

void TAuOutput::SetErrorText(const std::string& text) {
  std::lock_guard lock(stateLock_);
  FErrorText = text;
}

void TAuOutput::SetOnDone(OutputDoneEvent handler) {
  std::lock_guard lock(stateLock_);
  FOnDone = std::move(handler);
}

void TAuOutput::SetOnProgress(OutputProgressEvent handler) {
  std::lock_guard lock(stateLock_);
  FOnProgress = std::move(handler);
}

void TAuOutput::SetOnThreadException(ThreadExceptionEvent handler) {
  std::lock_guard lock(stateLock_);
  FOnThreadException = std::move(handler);
}

OutputDoneEvent TAuOutput::OnDone() const {
  std::lock_guard lock(stateLock_);
  return FOnDone;
}

OutputProgressEvent TAuOutput::OnProgress() const {
  std::lock_guard lock(stateLock_);
  return FOnProgress;
}

ThreadExceptionEvent TAuOutput::OnThreadException() const {
  std::lock_guard lock(stateLock_);
  return FOnThreadException;
}

}  // namespace kelvo
