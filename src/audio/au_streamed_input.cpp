#include "audio/au_streamed_input.h"

namespace kelvo {

void TAuStreamedInput::ReadBlock(const uint8_t*& Buffer, uint32_t& Bytes) {
  DoReadData(Buffer, Bytes);
  if (Bytes == 0) {
    FEndOfStream = true;
    return;
  }
  int64_t position = FPosition += Bytes;
  int64_t size = FSize;
  if (size > 0 && position >= size) {
    FEndOfStream = true;
    if (position > size) {
      Bytes -= static_cast<uint32_t>(position - size);
      FPosition = size;
    }
  }
}

void TAuStreamedInput::ReadData(const uint8_t*& Buffer, uint32_t& Bytes) {
  std::lock_guard lock(FDataLock);
  const uint32_t requested = Bytes;
  if (FEndOfStream) {
    if (!FLoop) {
      Buffer = nullptr;
      Bytes = 0;
      return;
    }
    // The last block of a pass has gone out; this call starts the next pass.
    Restart();
  }
  ReadBlock(Buffer, Bytes);
  if (Bytes == 0 && FLoop) {
    // The decoder ran dry before Size: the same call delivers the first block
    // again. A stream that is empty from its start stays at its end.
    Restart();
    Bytes = requested;
    ReadBlock(Buffer, Bytes);
  }
  if (Bytes == 0) Buffer = nullptr;
}

void TAuStreamedInput::Restart() {
  if (FSeekable) {
    int64_t first = FStartSample;
    DoSeek(first);
  } else {
    EndRead();
    BeginRead();
  }
  FPosition = 0;
  FEndOfStream = false;
}

void TAuStreamedInput::SetSourceStream(TStream* stream) {
  FStream = stream;
  FStreamAssigned = stream != nullptr;
}

bool TAuStreamedInput::SeekSample(int64_t sampleNum) {
  if (!FSeekable) return false;
  int64_t count = FSampleCount;
  if (count != 0 && count < sampleNum) return false;
  std::lock_guard lock(FDataLock);
  if (!FBusy) {
    FStartSample = sampleNum;
    FEndSample = -1;
    return true;
  }
  int64_t frame = FStartSample + sampleNum;
  try {
    if (!DoSeek(frame)) return false;
  } catch (...) {
    return false;
  }
  FPosition = (frame - FStartSample) * FFrameSize;
  FEndOfStream = false;
  return true;
}

}  // namespace kelvo
