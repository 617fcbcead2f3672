/*
 * Common behaviour of the file decoders. Format queries open the source on demand through the
 * decoder's OpenSource. Beginning a read opens it, derives the frame size, sample count and
 * duration from FSize, and applies an optional start/end sample range. DoEndRead closes the source
 * and resets that range, and ShutDown stops listeners and closes the source once.
 */
#include "audio/au_file_in.h"

#include <cmath>

#include "audio/au_exception.h"

namespace kelvo {

TAuFileIn::~TAuFileIn() {
  // A decoder has closed itself in its own destructor through ShutDown();
  // what is left is to stop listeners before the members go.
  NotifyRemoval();
}

void TAuFileIn::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  NotifyRemoval();
  CloseSource();
}

void TAuFileIn::SetFileName(const std::string& fileName) {
  // The old source is closed first, so the next OpenSource opens the new name.
  CloseSource();
  std::lock_guard lock(fileNameLock_);
  fileName_ = fileName;
}

std::string TAuFileIn::FileName() const {
  std::lock_guard lock(fileNameLock_);
  return fileName_;
}

void TAuFileIn::SetSourceStream(TStream* stream) {
  CloseSource();
  TAuStreamedInput::SetSourceStream(stream);
}

void TAuFileIn::AbortRead() {
  TAuStreamedInput::AbortRead();
  // Forgetting the open count makes the next OpenSource open the file afresh.
  FOpenCount = 0;
}

uint32_t TAuFileIn::GetBitsPerSample() {
  OpenSource();
  return FBitsPerSample;
}

uint32_t TAuFileIn::GetChannels() {
  OpenSource();
  return FChannels;
}

uint32_t TAuFileIn::GetSampleRate() {
  OpenSource();
  return FSampleRate;
}

uint32_t TAuFileIn::GetDuration() {
  OpenSource();
  // Example: 44100 Hz, 2 channels and 16 bits give 176400 bytes per second, so 1764000 bytes come
  // to 10 seconds.
  uint64_t bytesPerSecond = uint64_t{FSampleRate} * FChannels * (FBitsPerSample / 8);
  if (bytesPerSecond == 0) return 0;
  return static_cast<uint32_t>(std::nearbyint(static_cast<double>(FSize) / static_cast<double>(bytesPerSecond)));
}

int64_t TAuFileIn::GetSampleCount() {
  OpenSource();
  int64_t frameBytes = (int64_t{FChannels} * FBitsPerSample) / 8;
  int64_t size = FSize;
  // -1 when the size is unknown or the format gives no frame size.
  FSampleCount = size > 0 && frameBytes > 0 ? size / frameBytes : -1;
  return FSampleCount;
}

void TAuFileIn::DoBeginRead() {
  if (FBusy) throw EAuException("The component is Busy");
  if (!FStreamAssigned && FileName().empty()) throw EAuException("The file name is not assigned");
  FBusy = true;
  FPosition = 0;
  OpenSource();
  FFrameSize = static_cast<uint16_t>((FChannels * FBitsPerSample) / 8);
  // Both values are checked here because the next two lines divide by them.
  if (FFrameSize == 0 || FSampleRate == 0) throw EAuException("Division by zero");
  FSampleCount = FSize / FFrameSize;
  // Rounded down, unlike GetDuration, which rounds to the nearest second.
  FDuration = static_cast<uint32_t>(FSampleCount / FSampleRate);
  if (FStartSample != 0 || FEndSample != -1) ApplySampleRange();
  // Head past tail marks the decoder's block buffer empty.
  BufferHead = 1;
  BufferTail = 0;
}

void TAuFileIn::ApplySampleRange() {
  int64_t first = FStartSample;
  int64_t last = FEndSample;
  int64_t total = FSize >= 0 ? FSampleCount.load() : -1;
  // An end of -1 or past the last frame becomes the last frame. Example: 1000 frames with start
  // 100 give last 999 and 900 frames; with an unknown size the end is kept as given.
  if (total >= 0 && (last < 0 || last >= total)) last = total - 1;
  if (last >= 0) {
    int64_t frames = last >= first ? last - first + 1 : 0;
    FSampleCount = frames;
    FSize = frames * FFrameSize;
    // An end before the start leaves nothing to read.
    if (frames == 0) FEndOfStream = true;
  }
  if (first > 0) {
    if (!FSeekable || !DoSeek(first)) throw EAuException("Cannot seek to the start sample");
  }
}

void TAuFileIn::DoEndRead() {
  CloseSource();
  FStartSample = 0;
  FEndSample = -1;
  FBusy = false;
}

}  // namespace kelvo
