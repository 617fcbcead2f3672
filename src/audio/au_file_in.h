// A source that reads a named file: the base of the decoders.
//
// A decoder implements OpenSource, CloseSource, DoReadData and DoSeek:
// - OpenSource runs under OpenLock. When OpenCount is 0 it opens the file
//   named by WideFileName() (or FStream when one was assigned), sets
//   FSourceValid, FBitsPerSample, FChannels, FSampleRate and FSize, and makes
//   OpenCount positive; when the source is already open it does nothing. It
//   raises EAuException when the file cannot be read.
// - CloseSource runs under OpenLock, closes what OpenSource opened and sets
//   OpenCount to 0; it does nothing on a closed source.
// A decoder calls ShutDown() first thing in its destructor (the base
// destructors cannot reach its CloseSource any more).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "audio/au_streamed_input.h"

namespace kelvo {

class TAuFileIn : public TAuStreamedInput {
 public:
  ~TAuFileIn() override;

  // Closes the source, then takes the new name.
  void SetFileName(const std::string& fileName);
  std::string FileName() const;
  // The name the decoders open (a UTF-8 byte string here).
  std::string WideFileName() const { return FileName(); }

  // Closes the source, then reads from the stream.
  void SetSourceStream(TStream* stream) override;
  // Ends reading and forgets that the source was open.
  void AbortRead() override;

  int32_t OpenCount() const { return FOpenCount; }
  bool SourceValid() const { return FSourceValid; }
  // Held by OpenSource and CloseSource; taken inside DataLock when reading
  // begins, never the other way round. Re-entrant.
  std::recursive_mutex& OpenLock() { return FOpenLock; }

 protected:
  uint32_t GetBitsPerSample() override;
  uint32_t GetChannels() override;
  uint32_t GetSampleRate() override;
  // Size over the byte rate, rounded to the nearest second; 0 when the
  // format is unknown.
  uint32_t GetDuration() override;
  // Size over the frame size; -1 when the size is unknown.
  int64_t GetSampleCount() override;

  void DoBeginRead() override;
  void DoEndRead() override;

  virtual void OpenSource() = 0;
  virtual void CloseSource() = 0;

  // Stops any sink reading this source and closes it; idempotent.
  void ShutDown();

  std::recursive_mutex FOpenLock;
  std::atomic<int32_t> FOpenCount{0};
  std::atomic<bool> FSourceValid{false};
  std::atomic<uint32_t> FBitsPerSample{0};
  std::atomic<uint32_t> FSampleRate{0};
  std::atomic<uint32_t> FChannels{0};
  // Whole seconds, computed by BeginRead.
  std::atomic<uint32_t> FDuration{0};

 private:
  // Limits Size and SampleCount to StartSample ... EndSample and moves the
  // decoder to the first of them.
  void ApplySampleRange();

  mutable std::mutex fileNameLock_;
  std::string fileName_;
  bool shutDown_ = false;
};

}  // namespace kelvo
