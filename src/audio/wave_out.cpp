/*
 * Writes its input's samples into a RIFF/WAVE file in three phases the base class drives.
 * PrepareOutput opens a file stream unless one is assigned, picks the header kind from the input's
 * format, and either writes a header or seeks to the end of a file being appended to. OutputBlock
 * is then called repeatedly; each call copies one PCM block or encodes one IMA ADPCM block.
 * FinishOutput rewrites the size fields from the file's length, releases the stream and ends the
 * input's reading. The per-run state reset in PrepareOutput (prepared_, written_, format_,
 * appended_, the encoder state) is what the later phases read.
 */
#include "audio/wave_out.h"

#include <bit>
#include <exception>
#include <memory>
#include <string>

#include "audio/au_exception.h"
#include "audio/au_file_stream.h"
#include "platform/paths.h"

namespace kelvo {

TWaveOut::~TWaveOut() { ShutDown(); }

void TWaveOut::SetWavType(TWavType value) {
  if (Busy()) return;
  if (value == TWavType::wtPCM || value == TWavType::wtDVIADPCM) FWavType = value;
}

void TWaveOut::SetBlockSize(uint16_t value) {
  if (Busy()) return;
  if (value != 0 && value % 4 == 0) FBlockSize = value;
}

TAuInput& TWaveOut::RunInput() const {
  TAuInput* input = Input();
  if (!input) throw EAuException("Input is not assigned");
  return *input;
}

void TWaveOut::Refuse(const char* message) {
  RunInput().EndRead();
  ReleaseStream();
  throw EAuException(message);
}

void TWaveOut::PrepareOutput() {
  // Reset before anything can throw: while prepared_ stays false, FinishOutput patches no sizes
  // and ShortRunError reports nothing.
  FEndReached = false;
  prepared_ = false;
  written_ = 0;
  appended_ = {};
  format_ = {};
  if (!StreamAssigned()) {
    const std::string name = WideFileName();
    if (name.empty()) throw EAuException("File name is not assigned.");
    // In append mode with no file of that name yet, the file is created as a new one with a fresh
    // header.
    bool reopen = FileMode() == TFileOutputMode::foAppend && FileExists(name);
    TakeStream(std::make_unique<TAuFileStream>(name, reopen ? kFileReadWriteExclusive : kFileCreate));
  }
  TAuInput& input = RunInput();
  input.BeginRead();
  format_ = PcmFormat{static_cast<uint16_t>(input.Channels()), input.SampleRate(),
                      static_cast<uint16_t>(input.BitsPerSample())};
  const PcmFormat& format = format_;
  // Decided only after BeginRead, because the format is known only then. For example, 6 channels
  // or 24-bit samples turn FWavType into wtExtPCM, and it stays so for later runs. The append
  // branch below can still override it.
  if ((format.channels > 2 || format.bitsPerSample > 16) && !FCreateNonMsHeaders) FWavType = TWavType::wtExtPCM;

  TStream& out = *Stream();
  // An empty existing file is not appended to; it gets a fresh header like a new one.
  const bool appending = FileMode() == TFileOutputMode::foAppend && out.Size() > 0;
  if (appending) {
    appended_ = ScanWaveHeader(out);
    if (appended_.kind == TWaveFileKind::kNone) Refuse("Cannot append data to this .wav file.");
    // The existing file's kind and block alignment replace the writer's own settings, so blocks
    // match what is already there.
    FWavType = appended_.kind == TWaveFileKind::kPcm ? TWavType::wtPCM : TWavType::wtDVIADPCM;
    FBlockSize = appended_.blockAlign;
  }
  switch (FWavType) {
    case TWavType::wtDVIADPCM:
      if (format.bitsPerSample != 16) Refuse("Cannot encode 8 bit sound into ADPCM.");
      // The encoder knows mono and stereo blocks only.
      if (!ImaBlockFits(FBlockSize, format.channels)) Refuse("Cannot encode this sound into ADPCM blocks.");
      if (appending) {
        if (format.sampleRate != appended_.sampleRate || format.channels != appended_.channels) {
          Refuse("Cannot append data in different audio format.");
        }
        out.Seek(0, TSeekOrigin::soEnd);
      } else {
        WriteAdpcmHeader(format);
      }
      // Both channel states restart for each run, including appends.
      adpcm_[0] = adpcm_[1] = ImaChannelState{};
      break;
    case TWavType::wtExtPCM: {
      // Never reached when appending, since appending sets FWavType to wtPCM or wtDVIADPCM.
      auto header = ExtensibleHeader(format, input.Size());
      out.WriteBuffer(header.data(), header.size());
      break;
    }
    default:
      if (appending) {
        if (format.sampleRate != appended_.sampleRate || format.bitsPerSample != appended_.bitsPerSample ||
            format.channels != appended_.channels) {
          Refuse("Cannot append data in different audio format.");
        }
        out.Seek(0, TSeekOrigin::soEnd);
      } else {
        auto header = PcmHeader(format, input.Size());
        out.WriteBuffer(header.data(), header.size());
      }
      break;
  }
  prepared_ = true;
}

void TWaveOut::WriteAdpcmHeader(const PcmFormat& format) {
  const uint16_t blockSize = FBlockSize;
  const uint16_t perBlock = ImaSamplesPerBlock(blockSize, format.channels);
  const int64_t size = RunInput().Size();
  // A run writes a block for every perBlock frames and one more for the rest
  // (all zeros when nothing is left).
  const int64_t frames = size > 0 ? size / (int64_t{2} * format.channels) : 0;
  // For example, 1000 frames with perBlock 505 give 1000 / 505 + 1 = 2 blocks, so dataSize is 2 *
  // blockSize.
  const int64_t dataSize = (frames / perBlock + 1) * blockSize;
  auto header = AdpcmHeader(format.channels, format.sampleRate, blockSize, perBlock, static_cast<uint32_t>(frames),
                            static_cast<uint32_t>(dataSize));
  Stream()->WriteBuffer(header.data(), header.size());
}

bool TWaveOut::OutputBlock(bool Abort) {
  if (!OutputOpen()) return true;
  // Returning false ends the run.
  if (Abort || FEndReached) return false;
  if (FWavType == TWavType::wtDVIADPCM) return OutputAdpcmBlock();
  // Straight from the source's buffer to the file. A failing read or write
  // ends the run: going on would leave a file with a gap in its samples.
  const uint8_t* buffer = nullptr;
  // In: the most bytes wanted. Out: ReadData sets buffer and bytes to what it delivered.
  uint32_t bytes = kBlockBytes;
  RunInput().ReadData(buffer, bytes);
  if (bytes == 0 || !buffer) return false;
  Stream()->WriteBuffer(buffer, bytes);
  // Counted for ShortRunError's comparison with the announced size.
  written_ += bytes;
  return true;
}

// The sample buffer is filled with the source's little-endian bytes and read
// as 16-bit samples.
static_assert(std::endian::native == std::endian::little);

bool TWaveOut::OutputAdpcmBlock() {
  TAuInput& input = RunInput();
  const uint16_t channels = format_.channels;
  const uint16_t blockSize = FBlockSize;
  const size_t sampleBytes = size_t{ImaSamplesPerBlock(blockSize, channels)} * channels * 2;
  // Zero-filled, so a short last read leaves silence in the rest of the block.
  adpcmSamples_.assign(sampleBytes / 2, 0);
  adpcmBlock_.resize(blockSize);
  auto* bytes = reinterpret_cast<uint8_t*>(adpcmSamples_.data());
  // CopyData may deliver less than asked, so the loop refills until the block is full. A return of
  // 0 sets FEndReached, but the partial or all-zero block is still encoded and written, which is
  // the extra block WriteAdpcmHeader counts.
  for (size_t filled = 0; filled < sampleBytes;) {
    uint32_t got = input.CopyData(bytes + filled, static_cast<uint32_t>(sampleBytes - filled));
    if (got == 0) {
      FEndReached = true;
      break;
    }
    filled += got;
  }
  EncodeImaBlock(adpcmSamples_.data(), channels, blockSize, adpcm_, adpcmBlock_.data());
  Stream()->WriteBuffer(adpcmBlock_.data(), blockSize);
  return true;
}

void TWaveOut::FinishOutput() {
  TAuInput* input = Input();
  // -1 means unknown: it forces FixSizes for ADPCM, and ShortRunError ignores it.
  const int64_t size = input ? input->Size() : -1;
  std::exception_ptr error;
  if (TStream* out = Stream(); out && prepared_) {
    try {
      // The header tells what was written: a file is never filled up past
      // the audio its input delivered, whatever the input announced. ADPCM
      // headers announce their blocks and stay as written.
      if (FWavType != TWavType::wtDVIADPCM || size < 0 || FileMode() == TFileOutputMode::foAppend || StopIssued()) {
        FixSizes(*out);
      }
    } catch (...) {
      error = std::current_exception();
    }
  }
  // The file is closed and the source's reading ended whatever happened.
  ReleaseStream();
  try {
    if (input) input->EndRead();
  } catch (...) {
    if (!error) error = std::current_exception();
  }
  if (!error) error = ShortRunError(size);
  if (error) std::rethrow_exception(error);
}

std::exception_ptr TWaveOut::ShortRunError(int64_t size) const {
  // A stopped run ends short on purpose; one that failed has said why.
  if (!prepared_ || FWavType == TWavType::wtDVIADPCM || StopIssued()) return nullptr;
  // For example, stereo 16-bit gives 4 bytes a frame; written_ 40000 of size 176400 reports 10000
  // of 44100 samples.
  const int64_t frame = int64_t{format_.channels} * (format_.bitsPerSample / 8);
  if (size <= 0 || frame <= 0 || written_ >= size) return nullptr;
  return std::make_exception_ptr(EAuException("The audio ends after " + std::to_string(written_ / frame) + " of the " +
                                              std::to_string(size / frame) + " samples its header announces"));
}

void TWaveOut::FixSizes(TStream& out) {
  // The length includes the header. For example, a 44-byte PCM header plus 1000 bytes gives data
  // size 1000 and RIFF size 1036.
  const int64_t length = out.Size();
  const bool appended = appended_.kind != TWaveFileKind::kNone;
  switch (FWavType) {
    case TWavType::wtExtPCM:
      PutSizeAt(out, kExtensibleDataSizeOffset, length - kExtensibleHeaderSize);
      break;
    case TWavType::wtDVIADPCM: {
      const uint16_t blockSize = FBlockSize;
      const uint16_t perBlock = ImaSamplesPerBlock(blockSize, format_.channels);
      // When appending, data is counted from where the existing file's samples start, so old and
      // new blocks are counted together.
      const int64_t dataSize = appended ? length - appended_.samplesStart : length - kAdpcmHeaderSize;
      PutSizeAt(out, appended ? appended_.dataSizePosition : kAdpcmDataSizeOffset, dataSize);
      PutSizeAt(out, appended ? appended_.factPosition : kAdpcmFactOffset,
                blockSize ? dataSize / blockSize * perBlock : 0);
      break;
    }
    default:
      if (appended) {
        PutSizeAt(out, appended_.dataSizePosition, length - appended_.samplesStart);
      } else {
        PutSizeAt(out, kPcmDataSizeOffset, length - kPcmHeaderSize);
      }
      break;
  }
  // RIFF size excludes the 8 bytes of the "RIFF" tag and this field itself.
  PutSizeAt(out, kRiffSizeOffset, length - 8);
}

void TWaveOut::PutSizeAt(TStream& out, int64_t offset, int64_t value) {
  uint8_t field[4];
  // Truncated to the low 32 bits; larger files get wrapped sizes.
  PutLE32(field, static_cast<uint32_t>(value));
  out.SetPosition(offset);
  out.WriteBuffer(field, sizeof field);
}

}  // namespace kelvo
