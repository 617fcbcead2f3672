// The WavPack input: decodes a WavPack file, with its correction file (.wvc)
// when one lies beside it, into interleaved little-endian PCM. The library
// reads both files through the engine's streams, unpacks one 32-bit value a
// sample, and the input narrows them in place to the file's width.
//
// Besides the library's own checks, a run fails with a message when the
// sample width is not a whole number of bytes, when a block is damaged, and
// when the file holds more or less audio than its header announces.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "audio/au_exception.h"
#include "audio/au_file_stream.h"
#include "audio/au_tagged_file_in.h"
#include "audio/decoders/wavpack_decoder.h"

namespace kelvo {

class TWVIn : public TAuTaggedFileIn {
 public:
  TWVIn() = default;
  ~TWVIn() override;

  // Whether the last open found a correction file beside the file.
  bool CorrectionFileUsed() const { return correctionUsed_; }
  // Whether the last open found a hybrid file without its correction file:
  // it decodes lossy, so its samples are not the original ones.
  bool LossyWithoutCorrection() const { return lossy_; }

 protected:
  void OpenSource() override;
  void CloseSource() override;
  // Unpacks as many whole sample frames as asked for, at once.
  void DoReadData(const uint8_t*& Buffer, uint32_t& Bytes) override;
  bool DoSeek(int64_t& sampleNum) override;

 private:
  void Open(const WavpackLibrary& wavpack);
  void OpenCorrectionFile();
  void ReadFormat();
  void ReadTags();
  // At the last sample the header announces: raises when more follows.
  void CheckNothingFollows();
  // The file holds found sample frames (none: more than announced) where
  // its header announces another count.
  EAuException LengthError(std::optional<uint64_t> found) const;
  // Frees the decoder and the streams the source opened.
  void Release();

  std::unique_ptr<TAuFileStream> ownStream_;
  std::unique_ptr<TAuFileStream> FCorrectionStream;
  // Declared after the streams, so it goes first.
  std::unique_ptr<TWavpackDecoder> FDecoder;
  std::vector<int32_t> FSampleBuffer;
  bool floatSamples_ = false;
  // Bytes a sample.
  uint32_t width_ = 0;
  int errorsSeen_ = 0;
  // The sample count the header announces (all ones: not told), and the
  // sample frame the library unpacks next.
  uint32_t announced_ = 0;
  uint64_t nextSample_ = 0;
  std::atomic<bool> correctionUsed_{false};
  std::atomic<bool> lossy_{false};
};

}  // namespace kelvo
