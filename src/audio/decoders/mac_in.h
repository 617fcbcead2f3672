// The Monkey's Audio input: decodes a .ape file into interleaved
// little-endian PCM with libMACDll.so, which opens and reads the file by
// name itself and delivers the samples in the file's own format. Blocks of
// samples are gathered into a buffer of 8192 bytes, and ReadData hands out
// slices of it.
//
// An error code that the library reports while decoding fails the run with
// its text (a damaged frame is not taken for the end of the data).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "audio/au_tagged_file_in.h"
#include "audio/decoders/ape_decompress.h"

namespace kelvo {

class TMACIn : public TAuTaggedFileIn {
 public:
  static constexpr uint32_t kBufferBytes = 8192;

  TMACIn() = default;
  ~TMACIn() override;

 protected:
  // Whole seconds, from the library's length in milliseconds.
  uint32_t GetDuration() override;
  void OpenSource() override;
  void CloseSource() override;
  // Hands out the buffer's bytes, refilling it when it is used up.
  void DoReadData(const uint8_t*& Buffer, uint32_t& Bytes) override;
  bool DoSeek(int64_t& sampleNum) override;

 private:
  void Open(const MacLibrary& mac);
  void ReadId3v1Tag(const MacLibrary& mac);
  void Refill();

  // BufferHead is the 1-based position of the next byte to hand out,
  // BufferTail that of the last valid byte; empty when head > tail.
  alignas(8) std::array<uint8_t, kBufferBytes> SampleBuffer{};
  std::unique_ptr<TAPEDecompress> FDecompressor;
  // The decompressor has delivered its last block.
  bool exhausted_ = false;
};

}  // namespace kelvo
