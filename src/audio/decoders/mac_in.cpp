/*
 * Decodes Monkey's Audio files with the bound library's decompressor into SampleBuffer, which
 * DoReadData hands out in whole sample frames. Open reads the ID3v1 tag, builds the decompressor
 * and takes its format. BufferHead is the 1-based position of the next byte and BufferTail the
 * count of bytes filled, so the buffer is empty once BufferHead exceeds BufferTail.
 */
#include "audio/decoders/mac_in.h"

#include <cstring>
#include <mutex>
#include <string>

#include "audio/au_exception.h"
#include "audio/decoders/utf16.h"

namespace kelvo {

namespace {

// An ID3v1 field: its bytes up to the first zero.
std::string Id3Field(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

bool IsSupportedWidth(uint32_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

TMACIn::~TMACIn() { ShutDown(); }

uint32_t TMACIn::GetDuration() {
  OpenSource();
  std::lock_guard lock(FOpenLock);
  // LengthMs is in milliseconds, so a 215400 ms file reports 215 seconds; without a decompressor
  // the result is 0.
  return FDecompressor ? static_cast<uint32_t>(FDecompressor->LengthMs()) / 1000 : 0;
}

void TMACIn::OpenSource() {
  MacLibrary mac = BindMacDll();
  std::lock_guard lock(FOpenLock);
  FSourceValid = true;
  if (FOpenCount != 0) return;
  try {
    Open(mac);
  } catch (...) {
    FDecompressor.reset();
    FSourceValid = false;
    throw;
  }
  FOpenCount = FOpenCount + 1;
}

void TMACIn::Open(const MacLibrary& mac) {
  const std::string name = WideFileName();
  ReadId3v1Tag(mac);
  FDecompressor.reset();
  FDecompressor = std::make_unique<TAPEDecompress>(mac, Utf8ToUtf16(name));
  exhausted_ = false;
  // A decompressor without a handle, or a format the buffer cannot take,
  // would end in a division by zero or in the previous file's format.
  if (!FDecompressor->Handle()) throw EAuException("Cannot open the Monkey's Audio file " + name);
  const auto bits = static_cast<uint32_t>(FDecompressor->BitsPerSample());
  const auto channels = static_cast<uint32_t>(FDecompressor->Channels());
  const auto rate = static_cast<uint32_t>(FDecompressor->SampleRate());
  if (!IsSupportedWidth(bits) || channels == 0 || channels * bits / 8 > kBufferBytes || rate == 0) {
    throw EAuException("Unsupported Monkey's Audio format (" + std::to_string(channels) + " channels of " +
                       std::to_string(bits) + " bits at " + std::to_string(rate) + " Hz): " + name);
  }
  FSize = FDecompressor->PcmBytes();
  FSampleRate = rate;
  FBitsPerSample = bits;
  FChannels = channels;
}

void TMACIn::ReadId3v1Tag(const MacLibrary& mac) {
  FAPEv2Tags.Clear();
  MacId3v1Tag tag;
  // A nonzero result means no tag was read, and the tags cleared above stay empty rather than
  // keeping the previous file's.
  if (mac.GetID3Tag(WideFileName().c_str(), &tag) != 0) return;
  FAPEv2Tags.SetField("Title", Id3Field(tag.title, sizeof tag.title));
  FAPEv2Tags.SetField("Artist", Id3Field(tag.artist, sizeof tag.artist));
  FAPEv2Tags.SetField("Album", Id3Field(tag.album, sizeof tag.album));
  FAPEv2Tags.SetField("Comment", Id3Field(tag.comment, sizeof tag.comment));
  FAPEv2Tags.SetField("Year", Id3Field(tag.year, sizeof tag.year));
}

void TMACIn::CloseSource() {
  std::lock_guard lock(FOpenLock);
  if (FOpenCount <= 0) return;
  FDecompressor.reset();
  FOpenCount = 0;
}

void TMACIn::DoReadData(const uint8_t*& Buffer, uint32_t& Bytes) {
  if (!FBusy) throw EAuException("The Stream is not opened");
  if (static_cast<uint32_t>(BufferHead) > static_cast<uint32_t>(BufferTail)) Refill();
  const uint32_t frameSize = FFrameSize;
  // Cut to whole sample frames, then to what is left: with 4-byte frames a request of 1023 becomes
  // 1020, or 600 if only 600 bytes remain.
  Bytes -= Bytes % frameSize;
  const auto left = static_cast<uint32_t>(BufferTail - BufferHead + 1);
  if (left < Bytes) Bytes = left;
  // The minus one is there because BufferHead is 1-based. After a Refill that found nothing, left
  // is 0 and Bytes comes back 0.
  Buffer = SampleBuffer.data() + (BufferHead - 1);
  BufferHead += static_cast<int32_t>(Bytes);
}

void TMACIn::Refill() {
  const uint32_t frameSize = FFrameSize;
  // The largest multiple of the frame size the buffer holds: with 6-byte frames and a kBufferBytes
  // of 1000 it is 996.
  const uint32_t limit = kBufferBytes - kBufferBytes % frameSize;
  BufferHead = 1;
  BufferTail = 0;
  while (!exhausted_ && static_cast<uint32_t>(BufferTail) < limit) {
    // Asks for as many whole sample frames as still fit; retrieved counts frames, hence the
    // multiplication by frameSize below.
    const auto blocks = static_cast<int32_t>((kBufferBytes - BufferTail) / frameSize);
    int32_t retrieved = 0;
    const int32_t result =
        FDecompressor->GetData(reinterpret_cast<char*>(SampleBuffer.data() + BufferTail), blocks, &retrieved);
    // A damaged frame ends the library's data with an error code; taken for
    // the end, it would pass for a good (short) file.
    if (result != 0) throw EAPEException(result);
    // Zero frames marks the end, and exhausted_ keeps later refills from calling GetData until an
    // open or a seek clears it.
    if (retrieved <= 0) {
      exhausted_ = true;
      break;
    }
    BufferTail += static_cast<int32_t>(static_cast<uint32_t>(retrieved) * frameSize);
  }
}

bool TMACIn::DoSeek(int64_t& sampleNum) {
  if (!FDecompressor) return false;
  const int32_t result = FDecompressor->Seek(static_cast<int32_t>(static_cast<uint32_t>(sampleNum)));
  // Empties the buffer so the next read refills from the new position.
  BufferHead = 1;
  BufferTail = 0;
  exhausted_ = false;
  return result == 0;
}

}  // namespace kelvo
