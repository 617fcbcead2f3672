// The WavPack library, bound at run time, and TWavpackDecoder: one decoding
// context of it. Every call into the library first checks that the
// library is loaded and has the function (CheckWavpackFunction).
#pragma once

#include <wavpack/wavpack.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "audio/stream.h"

namespace kelvo {

class EWavpackException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The functions the WavPack input calls; a function the library lacks
// stays null and is reported when it is first needed.
struct WavpackLibrary {
  bool loaded = false;
  decltype(&WavpackOpenFileInputEx) OpenFileInputEx = nullptr;
  decltype(&WavpackGetMode) GetMode = nullptr;
  decltype(&WavpackGetNumChannels) GetNumChannels = nullptr;
  decltype(&WavpackGetSampleRate) GetSampleRate = nullptr;
  decltype(&WavpackGetBitsPerSample) GetBitsPerSample = nullptr;
  decltype(&WavpackGetNumSamples) GetNumSamples = nullptr;
  decltype(&WavpackGetTagItem) GetTagItem = nullptr;
  decltype(&WavpackUnpackSamples) UnpackSamples = nullptr;
  decltype(&WavpackSeekSample) SeekSample = nullptr;
  decltype(&WavpackGetNumErrors) GetNumErrors = nullptr;
  decltype(&WavpackCloseFile) CloseFile = nullptr;
};

// Binds the WavPack library unless it is bound already. Raises EAuException
// "libwavpack.so.1 library could not be loaded" while it cannot be loaded.
WavpackLibrary BindWavpack();

// Raises EWavpackException when the library is not loaded or lacks the
// function.
void CheckWavpackFunction(const WavpackLibrary& library, const void* entry, const char* name);

// Open flags: read the tags, and use the correction stream.
inline constexpr int kWavpackOpenTags = OPEN_TAGS;
inline constexpr int kWavpackOpenCorrection = OPEN_WVC;

class TWavpackDecoder {
 public:
  // Opens a context on the stream (and the correction stream, or null);
  // neither is owned. Raises EWavpackException when the library cannot
  // read it.
  TWavpackDecoder(const WavpackLibrary& library, TStream* stream, TStream* correctionStream, int flags, int normOffset);
  ~TWavpackDecoder();
  TWavpackDecoder(const TWavpackDecoder&) = delete;
  TWavpackDecoder& operator=(const TWavpackDecoder&) = delete;

  int Mode() const;
  int NumChannels() const;
  uint32_t SampleRate() const;
  int BitsPerSample() const;
  // All bits set when the file does not tell.
  uint32_t NumSamples() const;
  // The item's value (UTF-8); "" when the tag has no such item.
  std::string TagItem(const char* name) const;
  // Unpacks up to frames sample frames, one 32-bit value a sample; the
  // number unpacked, 0 at the end.
  uint32_t UnpackSamples(int32_t* buffer, uint32_t frames);
  // Damaged blocks met so far.
  int NumErrors() const;
  bool SeekSample(uint32_t sample);

 private:
  WavpackLibrary library_;
  TStream* Stream;
  TStream* CorrectionStream;
  WavpackContext* Context = nullptr;
};

}  // namespace kelvo
