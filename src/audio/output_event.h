// The events a sink reports, and the record that carries one from the
// worker thread through the event thread to the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>

namespace kelvo {

class TComponent;
class TAuOutput;

// Handlers get the sink as Sender and read what they need from it (Progress,
// ErrorText).
using OutputDoneEvent = std::function<void(TComponent* Sender)>;
using OutputProgressEvent = std::function<void(TComponent* Sender)>;
using ThreadExceptionEvent = std::function<void(TComponent* Sender)>;

enum class TOutputEventKind { oeProgress, oeDone, oeException };

struct OutputEvent {
  TOutputEventKind Kind;
  TAuOutput* Sender;
  // The sink's handler of this kind when the event was posted.
  std::function<void(TComponent*)> Handler;
  // The run that posted the event; the sink's run state tells when its
  // worker is idle after it.
  uint64_t run = 0;
};

}  // namespace kelvo
