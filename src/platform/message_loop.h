// The user-interface thread's message processing. The GUI installs a loop
// over Qt's event loop; without one, a headless loop runs the queue of calls
// onto the user-interface thread.
#pragma once

#include <functional>

namespace kelvo {

class MessageLoop {
 public:
  virtual ~MessageLoop() = default;
  // Handles what is pending and returns.
  virtual void ProcessMessages() = 0;
  // Blocks until the next message may be there (or a short time-out passes),
  // without handling it.
  virtual void WaitMessage() = 0;
};

// The headless loop: pending calls onto the user-interface thread are the
// only messages. An optional hook runs after them on every ProcessMessages.
class HeadlessMessageLoop : public MessageLoop {
 public:
  void ProcessMessages() override;
  void WaitMessage() override;
  void SetHook(std::function<void()> hook) { hook_ = std::move(hook); }

 private:
  std::function<void()> hook_;
};

// Installs the loop used by ProcessMessages and WaitMessage; null restores
// the built-in headless loop. The caller keeps ownership.
void SetMessageLoop(MessageLoop* loop);

// Processes pending messages, then returns.
void ProcessMessages();
// Waits for the next message without spinning; then the caller processes it.
void WaitMessage();

}  // namespace kelvo
