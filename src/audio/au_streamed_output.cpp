/*
 * Keeps the stream a run writes to, either borrowed through SetStream or owned after TakeStream;
 * only an owned one is ever freed.
 */
#include "audio/au_streamed_output.h"

namespace kelvo {

void TAuStreamedOutput::SetStream(TStream* stream) {
  ownedStream_.reset();
  FStream = stream;
  FStreamAssigned = stream != nullptr;
}

void TAuStreamedOutput::TakeStream(std::unique_ptr<TStream> stream) {
  ownedStream_ = std::move(stream);
  FStream = ownedStream_.get();
}

void TAuStreamedOutput::ReleaseStream() {
  // A stream assigned from outside is left as it is.
  if (FStreamAssigned) return;
  ownedStream_.reset();
  FStream = nullptr;
}

}  // namespace kelvo
