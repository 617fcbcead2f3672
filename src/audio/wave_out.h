// The WAV writer: a file sink that writes the PCM of its input into a
// RIFF/WAVE file. Sources with more than two channels or more than 16 bits
// get the WAVE_FORMAT_EXTENSIBLE header (unless CreateNonMsHeaders), and
// that choice sticks for the writer's later runs. It can also encode IMA
// ADPCM and append to an existing PCM or IMA ADPCM file. A run that does not
// append makes a new file: any entry of that name but the process's own
// earlier file fails it (TAuFileStream's kFileCreate).
//
// A PCM file holds what its input delivered and its header says so: it is
// never filled up to a size the input announced but did not deliver. A run
// that ends short of that size without being stopped fails with a message.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <vector>

#include "audio/au_file_out.h"
#include "audio/ima_adpcm.h"
#include "audio/wave_append_scan.h"
#include "audio/wave_format.h"

namespace kelvo {

class TWaveOut : public TAuFileOut {
 public:
  TWaveOut() = default;
  ~TWaveOut() override;

  // Ignored during a run; only wtPCM and wtDVIADPCM are taken.
  void SetWavType(TWavType value);
  TWavType WavType() const { return FWavType; }
  // The IMA ADPCM block size. Ignored during a run; only non-zero multiples
  // of 4 are taken.
  void SetBlockSize(uint16_t value);
  uint16_t BlockSize() const { return FBlockSize; }
  // Plain 44-byte headers for any channel count and sample width.
  void SetCreateNonMsHeaders(bool value) { FCreateNonMsHeaders = value; }
  bool CreateNonMsHeaders() const { return FCreateNonMsHeaders; }
  void SetFileMode(TFileOutputMode value) override { FFileMode = value; }

  // A PCM block is at most this long.
  static constexpr uint32_t kBlockBytes = 16384;

 protected:
  void PrepareOutput() override;
  bool OutputBlock(bool Abort) override;
  void FinishOutput() override;

 private:
  TAuInput& RunInput() const;
  // Ends the input's reading, frees the stream and raises the message.
  [[noreturn]] void Refuse(const char* message);
  void WriteAdpcmHeader(const PcmFormat& format);
  bool OutputAdpcmBlock();
  // Sets the header sizes from the file's length.
  void FixSizes(TStream& out);
  void PutSizeAt(TStream& out, int64_t offset, int64_t value);
  // The error of a PCM run that ended, not stopped, before the size its
  // input announced; null otherwise.
  std::exception_ptr ShortRunError(int64_t size) const;

  std::atomic<TWavType> FWavType{TWavType::wtPCM};
  std::atomic<uint16_t> FBlockSize{512};
  std::atomic<bool> FCreateNonMsHeaders{false};

  // One run's state (worker thread).
  bool FEndReached = false;
  // The header is written (or the end of the appended file reached).
  bool prepared_ = false;
  // PCM bytes written by this run.
  int64_t written_ = 0;
  PcmFormat format_{};
  ImaChannelState adpcm_[2];
  WaveAppendInfo appended_;
  std::vector<int16_t> adpcmSamples_;
  std::vector<uint8_t> adpcmBlock_;
};

}  // namespace kelvo
