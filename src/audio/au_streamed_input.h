// A source that may read from a stream: adds sample counting, a sample range
// (StartSample to EndSample) and looping to the abstract source.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/au_input.h"
#include "audio/stream.h"

namespace kelvo {

class TAuStreamedInput : public TAuInput {
 public:
  // Stops at Size: more than Size bytes are never delivered. A looping
  // source starts over from StartSample instead of ending.
  void ReadData(const uint8_t*& Buffer, uint32_t& Bytes) override;

  // Reads from this stream (not owned) instead of a named file; null goes
  // back to the file.
  virtual void SetSourceStream(TStream* stream);

  // While reading: positions the decoder at the sample frame (counted from
  // StartSample). Before reading: makes it the first frame of the next run.
  // False when the source cannot seek there.
  bool SeekSample(int64_t sampleNum);

  uint32_t Duration() { return GetDuration(); }
  int64_t SampleCount() { return GetSampleCount(); }

  bool Seekable() const { return FSeekable; }
  int64_t StartSample() const { return FStartSample; }
  void SetStartSample(int64_t value) { FStartSample = value; }
  // Last frame to deliver; -1 up to the end.
  int64_t EndSample() const { return FEndSample; }
  void SetEndSample(int64_t value) { FEndSample = value; }
  bool Loop() const { return FLoop; }
  void SetLoop(bool value) { FLoop = value; }

 protected:
  // Positions the decoder at the sample frame; may move it to the frame it
  // could reach. Runs with DataLock held.
  virtual bool DoSeek(int64_t& sampleNum) = 0;

  TStream* FStream = nullptr;
  bool FStreamAssigned = false;
  std::atomic<bool> FSeekable{true};
  std::atomic<int64_t> FStartSample{0};
  std::atomic<int64_t> FEndSample{-1};
  std::atomic<bool> FLoop{false};
  std::atomic<int64_t> FSampleCount{0};

 private:
  // Reads one block, cuts it at Size and keeps Position and EndOfStream.
  void ReadBlock(const uint8_t*& Buffer, uint32_t& Bytes);
  // Starts the stream over for looping.
  void Restart();
};

}  // namespace kelvo
