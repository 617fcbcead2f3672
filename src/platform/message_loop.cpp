#include "platform/message_loop.h"

#include <chrono>

#include "platform/ui_calls.h"

namespace kelvo {

namespace {

HeadlessMessageLoop& DefaultLoop() {
  static HeadlessMessageLoop loop;
  return loop;
}

MessageLoop* installed = nullptr;

MessageLoop& Current() { return installed ? *installed : DefaultLoop(); }

}  // namespace

void HeadlessMessageLoop::ProcessMessages() {
  RunPendingUiCalls();
  if (hook_) hook_();
}

void HeadlessMessageLoop::WaitMessage() { WaitForUiCall(std::chrono::milliseconds(100)); }

void SetMessageLoop(MessageLoop* loop) { installed = loop; }
void ProcessMessages() { Current().ProcessMessages(); }
void WaitMessage() { Current().WaitMessage(); }

}  // namespace kelvo
