// The audio engine's error: a message only. The engine raises it with fixed
// texts; the sink's worker thread catches it and keeps its message.
#pragma once

#include <stdexcept>
#include <string>

namespace kelvo {

class EAuException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kelvo
