#include "audio/event_handler.h"

#include <chrono>
#include <utility>

#include "audio/au_output.h"
#include "platform/ui_calls.h"

namespace kelvo {

namespace {

constexpr auto kIdleWait = std::chrono::milliseconds(100);

std::mutex sinksLock;
int liveSinks = 0;
TEventHandler* instance = nullptr;

}  // namespace

TEventHandler& TEventHandler::AddSink() {
  std::lock_guard lock(sinksLock);
  if (liveSinks++ == 0) instance = new TEventHandler;
  return *instance;
}

void TEventHandler::RemoveSink() {
  TEventHandler* ending = nullptr;
  {
    std::lock_guard lock(sinksLock);
    if (--liveSinks == 0) ending = std::exchange(instance, nullptr);
  }
  delete ending;
}

TEventHandler::TEventHandler() : thread_([this] { Execute(); }) {}

TEventHandler::~TEventHandler() {
  terminated_ = true;
  Signal();
  thread_.join();
}

void TEventHandler::Signal() {
  {
    std::lock_guard lock(wakeLock_);
    wakeSet_ = true;
  }
  wakeSignal_.notify_one();
}

void TEventHandler::Post(std::unique_ptr<OutputEvent> event) {
  {
    std::lock_guard lock(QueueLock);
    if (event->Sender != BlockedSender) EventQueue.push_back(std::move(event));
  }
  Signal();
}

void TEventHandler::BlockSender(TAuOutput* sender) {
  std::lock_guard lock(QueueLock);
  BlockedSender = sender;
  std::erase_if(EventQueue, [&](const auto& event) { return event->Sender == sender; });
}

void TEventHandler::UnblockSender() {
  std::lock_guard lock(QueueLock);
  BlockedSender = nullptr;
}

void TEventHandler::Purge(TAuOutput* sender) {
  std::lock_guard lock(QueueLock);
  std::erase_if(EventQueue, [&](const auto& event) { return event->Sender == sender; });
}

bool TEventHandler::Delivering(TAuOutput* sender) {
  std::lock_guard lock(QueueLock);
  return currentSender_ == sender;
}

void TEventHandler::Execute() {
  while (!terminated_) {
    while (TakeEvent()) Deliver();
    std::unique_lock lock(wakeLock_);
    wakeSignal_.wait_for(lock, kIdleWait, [&] { return wakeSet_; });
    wakeSet_ = false;
  }
}

bool TEventHandler::TakeEvent() {
  std::lock_guard lock(QueueLock);
  if (EventQueue.empty()) return false;
  CurrentEvent = std::move(EventQueue.front());
  EventQueue.pop_front();
  currentSender_ = CurrentEvent->Sender;
  return true;
}

void TEventHandler::Deliver() {
  const OutputEvent& event = *CurrentEvent;
  if (event.Kind == TOutputEventKind::oeDone) {
    // A done handler runs only once the worker has parked, so that a Run
    // from inside it starts the next run; the worker wakes this wait. The
    // sink stays alive meanwhile: its destruction ends the worker, which
    // ends the wait, and then waits for the event it is being delivered.
    event.Sender->run_.WaitIdleAfter(event.run);
    std::lock_guard lock(QueueLock);
    std::erase_if(EventQueue,
                  [&](const auto& queued) { return queued->Sender == event.Sender && queued->run <= event.run; });
  }
  CallOnUiThread([&event] {
    if (!event.Sender->Dying()) event.Handler(event.Sender);
  });
  {
    std::lock_guard lock(QueueLock);
    CurrentEvent.reset();
    currentSender_ = nullptr;
  }
  // A sink's shutdown may be waiting for the end of this delivery.
  WakeUiThread();
}

}  // namespace kelvo
