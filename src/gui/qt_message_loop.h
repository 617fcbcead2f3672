// The message loop over Qt's event loop: pending calls onto the
// user-interface thread are run from Qt events, and queuing a call wakes the
// event loop.
#pragma once

#include "platform/message_loop.h"

namespace kelvo {

class QtMessageLoop : public MessageLoop {
 public:
  QtMessageLoop();
  ~QtMessageLoop() override;
  void ProcessMessages() override;
  void WaitMessage() override;
};

}  // namespace kelvo
