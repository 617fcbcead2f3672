// A sink that writes to a stream: one assigned from outside (not owned), or
// one the sink opens itself (owned, closed when the sink is done with it).
#pragma once

#include <memory>

#include "audio/au_output.h"
#include "audio/stream.h"

namespace kelvo {

class TAuStreamedOutput : public TAuOutput {
 public:
  // Writes to this stream instead of a named file; null goes back to the
  // file. Not owned.
  void SetStream(TStream* stream);
  bool StreamAssigned() const { return FStreamAssigned; }

 protected:
  // The stream the current run writes to; null while none is open.
  TStream* Stream() const { return FStream; }
  // Makes a stream the sink opened itself the current one.
  void TakeStream(std::unique_ptr<TStream> stream);
  // Frees a stream the sink opened itself (closing its file) and forgets it.
  void ReleaseStream();

 private:
  TStream* FStream = nullptr;
  std::unique_ptr<TStream> ownedStream_;
  bool FStreamAssigned = false;
};

}  // namespace kelvo
