// The abstract source of the audio engine: it delivers interleaved
// little-endian PCM in blocks, with its format, its total size in bytes and
// its running position.
//
// The reading protocol runs on the worker thread of the sink whose input the
// source is: BeginRead, then ReadData until it delivers 0 bytes, then
// EndRead. Position and Size may be read from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "audio/component.h"

namespace kelvo {

class TAuInput : public TComponent {
 public:
  // The format; on a file source asking opens the file.
  uint32_t BitsPerSample() { return GetBitsPerSample(); }
  uint32_t Channels() { return GetChannels(); }
  uint32_t SampleRate() { return GetSampleRate(); }

  // Bytes delivered since reading began.
  int64_t Position() const { return FPosition; }
  // Total PCM bytes the source will deliver; -1 when it cannot tell, 0
  // before it has been opened.
  int64_t Size() const { return FSize; }
  // Bytes per sample frame (all channels of one sample instant).
  uint16_t FrameSize() const { return FFrameSize; }
  // True from the start of BeginRead until EndRead.
  bool Busy() const { return FBusy; }
  bool EndOfStream() const { return FEndOfStream; }

  // Prepares reading. An error of DoBeginRead ends the stream and is raised
  // again as EAuException with the same message.
  void BeginRead();
  // In: Bytes is the most the caller wants. Out: Buffer points at the
  // delivered bytes (null at the end) and Bytes is their count, 0 meaning
  // nothing more. The bytes stay valid until the next call. Always a whole
  // number of sample frames.
  virtual void ReadData(const uint8_t*& Buffer, uint32_t& Bytes);
  // ReadData into Dest; returns the count copied.
  uint32_t CopyData(void* Dest, uint32_t Count);
  // Ends reading; the lock is released also when DoEndRead raises.
  void EndRead();
  // Ends reading whatever state the source is in, ignoring errors.
  virtual void AbortRead();
  // Asks a long step of the reading under way (a decoder looking through
  // the rest of its file) to give up at once; the next BeginRead clears it.
  // Any thread; a sink's Stop calls it.
  void CancelRead() { readCancelled_ = true; }

  // Held by BeginRead, ReadData, EndRead and seeking. Re-entrant.
  std::recursive_mutex& DataLock() { return FDataLock; }

 protected:
  virtual uint32_t GetBitsPerSample() = 0;
  virtual uint32_t GetChannels() = 0;
  virtual uint32_t GetSampleRate() = 0;
  // Whole seconds; 0 unless a source can tell.
  virtual uint32_t GetDuration() { return 0; }
  // Sample frames; 0 unless a source can tell.
  virtual int64_t GetSampleCount() { return 0; }

  // The three steps a source implements; each runs with DataLock held.
  virtual void DoBeginRead() = 0;
  virtual void DoEndRead() = 0;
  virtual void DoReadData(const uint8_t*& Buffer, uint32_t& Bytes) = 0;

  bool ReadCancelled() const { return readCancelled_; }

  std::atomic<int64_t> FPosition{0};
  std::atomic<int64_t> FSize{0};
  std::atomic<uint16_t> FFrameSize{0};
  std::atomic<bool> FBusy{false};
  // Two cursors a decoder may use for its own block buffer; a file source
  // sets them to 1 and 0 (empty) at every BeginRead.
  int32_t BufferHead = 0;
  int32_t BufferTail = 0;
  std::recursive_mutex FDataLock;
  std::atomic<bool> FEndOfStream{false};
  std::atomic<bool> readCancelled_{false};
};

}  // namespace kelvo
