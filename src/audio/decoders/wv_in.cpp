#include "audio/decoders/wv_in.h"

#include <mutex>
#include <string>

#include "audio/au_exception.h"
#include "audio/decoders/wavpack_narrowing.h"
#include "platform/paths.h"

namespace kelvo {

namespace {

constexpr uint32_t kUnknownSamples = 0xFFFFFFFF;

}  // namespace

TWVIn::~TWVIn() { ShutDown(); }

void TWVIn::OpenSource() {
  WavpackLibrary wavpack = BindWavpack();
  std::lock_guard lock(FOpenLock);
  if (FOpenCount != 0) return;
  FSourceValid = false;
  // What a read that was aborted left open.
  Release();
  try {
    Open(wavpack);
  } catch (...) {
    Release();
    FSourceValid = false;
    throw;
  }
  FOpenCount = FOpenCount + 1;
}

void TWVIn::Open(const WavpackLibrary& wavpack) {
  if (!FStreamAssigned) {
    std::string name = WideFileName();
    if (name.empty()) throw EAuException("File name is not assigned");
    ownStream_ = std::make_unique<TAuFileStream>(name, kFileReadDenyWrite);
  }
  OpenCorrectionFile();
  correctionUsed_ = FCorrectionStream != nullptr;
  const int flags = kWavpackOpenTags | (FCorrectionStream ? kWavpackOpenCorrection : 0);
  FDecoder = std::make_unique<TWavpackDecoder>(wavpack, FStreamAssigned ? FStream : ownStream_.get(),
                                               FCorrectionStream.get(), flags, 0);
  FSourceValid = true;
  FSeekable = true;
  ReadFormat();
  ReadTags();
  errorsSeen_ = FDecoder->NumErrors();
}

void TWVIn::OpenCorrectionFile() {
  const std::string name = WideFileName();
  if (name.empty()) return;
  try {
    FCorrectionStream = std::make_unique<TAuFileStream>(ChangeExtension(name, ".wvc"), kFileReadDenyWrite);
  } catch (...) {
    // Decoding goes on without it.
  }
}

void TWVIn::ReadFormat() {
  FBitsPerSample = static_cast<uint32_t>(FDecoder->BitsPerSample());
  FSampleRate = FDecoder->SampleRate();
  FChannels = static_cast<uint32_t>(FDecoder->NumChannels());
  const uint32_t samples = FDecoder->NumSamples();
  announced_ = samples;
  nextSample_ = 0;
  FSampleCount = samples;
  FPosition = 0;
  width_ = (FBitsPerSample + 7) / 8;
  if (FBitsPerSample == 0 || FBitsPerSample % 8 != 0 || FBitsPerSample > 32) {
    throw EAuException("WavPack files of " + std::to_string(FBitsPerSample) +
                       " bits per sample are not supported (only whole bytes: 8, 16, 24 and 32 bits)");
  }
  if (FChannels == 0 || FSampleRate == 0) throw EAuException("Not a valid WavPack file: " + WideFileName());
  FSize = samples == kUnknownSamples ? -1 : int64_t{samples} * width_ * FChannels;
}

void TWVIn::ReadTags() {
  const int mode = FDecoder->Mode();
  floatSamples_ = (mode & MODE_FLOAT) != 0;
  lossy_ = (mode & MODE_HYBRID) != 0 && (mode & MODE_WVC) == 0;
  FId3v1Tags.Clear();
  FAPEv2Tags.Clear();
  if (!(mode & MODE_VALID_TAG)) return;
  TagContainer& tags = (mode & MODE_APETAG) ? static_cast<TagContainer&>(FAPEv2Tags) : FId3v1Tags;
  for (const std::string& field : tags.FieldNames()) tags.SetField(field, FDecoder->TagItem(field.c_str()));
}

void TWVIn::Release() {
  FDecoder.reset();
  if (FStreamAssigned && FStream) FStream->Seek(0, TSeekOrigin::soBeginning);
  ownStream_.reset();
  FCorrectionStream.reset();
  FSampleBuffer = {};
}

void TWVIn::CloseSource() {
  std::lock_guard lock(FOpenLock);
  if (FOpenCount <= 0) return;
  FOpenCount = FOpenCount - 1;
  if (FOpenCount == 0) Release();
}

void TWVIn::DoReadData(const uint8_t*& Buffer, uint32_t& Bytes) {
  if (!FBusy) throw EAuException("The Stream is not opened");
  if (Bytes == 0) return;
  const int64_t size = FSize;
  const int64_t left = size - FPosition;
  if (size >= 0 && left < Bytes) Bytes = static_cast<uint32_t>(left < 0 ? 0 : left);
  const uint32_t align = FChannels * width_;
  const uint32_t frames = Bytes / align;
  Bytes = frames * align;
  if (frames == 0) {
    Buffer = nullptr;
    return;
  }
  const size_t values = size_t{frames} * FChannels;
  if (FSampleBuffer.size() < values) FSampleBuffer.resize(values);
  const uint32_t got = FDecoder->UnpackSamples(FSampleBuffer.data(), frames);
  // The library fills a damaged block with silence and counts it; the run
  // must not pass for good.
  if (FDecoder->NumErrors() != errorsSeen_) throw EAuException("WavPack file damaged: " + WideFileName());
  if (got == 0) {
    if (announced_ != kUnknownSamples && nextSample_ < announced_) throw LengthError(nextSample_);
    Buffer = nullptr;
    Bytes = 0;
    return;
  }
  nextSample_ += got;
  if (got < frames) Bytes = got * align;
  auto* data = reinterpret_cast<uint8_t*>(FSampleBuffer.data());
  const uint64_t count = uint64_t{got} * FChannels;
  if (floatSamples_) {
    NarrowFloatSamples(data, count, width_);
  } else {
    NarrowIntegerSamples(data, count, width_);
  }
  Buffer = data;
  // The last sample the header announces goes out now, and the reader stops
  // at it: whatever follows must be looked at here.
  if (announced_ != kUnknownSamples && nextSample_ == announced_) CheckNothingFollows();
}

void TWVIn::CheckNothingFollows() {
  // The error names how much audio there is, so the rest is decoded; a
  // stop, or damage on the way, leaves it at "more".
  constexpr uint32_t kFrames = 4096;
  std::vector<int32_t> rest(size_t{kFrames} * FChannels);
  uint64_t found = nextSample_;
  for (;;) {
    if (ReadCancelled()) throw LengthError(std::nullopt);
    const uint32_t got = FDecoder->UnpackSamples(rest.data(), kFrames);
    if (got == 0) break;
    if (FDecoder->NumErrors() != errorsSeen_) throw LengthError(std::nullopt);
    found += got;
  }
  if (found != nextSample_) throw LengthError(found);
}

EAuException TWVIn::LengthError(std::optional<uint64_t> found) const {
  const std::string announced = std::to_string(announced_);
  if (!found) {
    return EAuException("The WavPack file holds more than the " + announced +
                        " samples its header announces: " + WideFileName());
  }
  return EAuException("The WavPack file holds " + std::to_string(*found) + " samples but its header announces " +
                      announced + ": " + WideFileName());
}

bool TWVIn::DoSeek(int64_t& sampleNum) {
  if (!FDecoder) return false;
  const bool sought = FDecoder->SeekSample(static_cast<uint32_t>(sampleNum));
  // Blocks the library passed over on the way are not part of the data.
  errorsSeen_ = FDecoder->NumErrors();
  if (sought) nextSample_ = static_cast<uint32_t>(sampleNum);
  return sought;
}

}  // namespace kelvo
