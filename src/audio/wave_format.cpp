#include "audio/wave_format.h"

#include <cstring>

namespace kelvo {

namespace {

void PutTag(uint8_t* at, const char (&tag)[5]) { std::memcpy(at, tag, 4); }

// "RIFF" size "WAVE" "fmt " and the common fmt fields.
void PutRiffAndFormat(uint8_t* h, uint32_t riffSize, uint32_t fmtSize, uint16_t formatTag, uint16_t channels,
                      uint32_t sampleRate, uint32_t bytesPerSecond, uint16_t blockAlign, uint16_t bits) {
  PutTag(h, "RIFF");
  PutLE32(h + 4, riffSize);
  PutTag(h + 8, "WAVE");
  PutTag(h + 12, "fmt ");
  PutLE32(h + 16, fmtSize);
  PutLE16(h + 20, formatTag);
  PutLE16(h + 22, channels);
  PutLE32(h + 24, sampleRate);
  PutLE32(h + 28, bytesPerSecond);
  PutLE16(h + 32, blockAlign);
  PutLE16(h + 34, bits);
}

uint16_t BlockAlign(const PcmFormat& f) { return static_cast<uint16_t>((f.bitsPerSample * f.channels) / 8); }

// KSDATAFORMAT_SUBTYPE_PCM {00000001-0000-0010-8000-00AA00389B71}.
constexpr uint8_t kSubtypePcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                     0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

}  // namespace

void PutLE16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLE32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t GetLE16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

uint32_t GetLE32(const uint8_t* at) {
  return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

std::array<uint8_t, kPcmHeaderSize> PcmHeader(const PcmFormat& f, int64_t dataSize) {
  std::array<uint8_t, kPcmHeaderSize> h{};
  uint16_t align = BlockAlign(f);
  PutRiffAndFormat(h.data(), static_cast<uint32_t>(dataSize + 36), 16, kFormatPcm, f.channels, f.sampleRate,
                   f.sampleRate * align, align, f.bitsPerSample);
  PutTag(h.data() + 36, "data");
  PutLE32(h.data() + 40, static_cast<uint32_t>(dataSize));
  return h;
}

std::array<uint8_t, kExtensibleHeaderSize> ExtensibleHeader(const PcmFormat& f, int64_t dataSize) {
  std::array<uint8_t, kExtensibleHeaderSize> h{};
  uint16_t align = BlockAlign(f);
  PutRiffAndFormat(h.data(), static_cast<uint32_t>(dataSize + 60), 40, kFormatExtensible, f.channels, f.sampleRate,
                   f.sampleRate * align, align, f.bitsPerSample);
  PutLE16(h.data() + 36, 22);
  PutLE16(h.data() + 38, f.bitsPerSample);
  PutLE32(h.data() + 40, ChannelMask(f.channels));
  std::memcpy(h.data() + 44, kSubtypePcm, sizeof kSubtypePcm);
  PutTag(h.data() + 60, "data");
  PutLE32(h.data() + 64, static_cast<uint32_t>(dataSize));
  return h;
}

std::array<uint8_t, kAdpcmHeaderSize> AdpcmHeader(uint16_t channels, uint32_t sampleRate, uint16_t blockSize,
                                                  uint16_t samplesPerBlock, uint32_t frames, uint32_t dataSize) {
  std::array<uint8_t, kAdpcmHeaderSize> h{};
  PutRiffAndFormat(h.data(), dataSize + kAdpcmHeaderSize - 8, 20, kFormatImaAdpcm, channels, sampleRate,
                   sampleRate / samplesPerBlock * blockSize, blockSize, 4);
  PutLE16(h.data() + 36, 2);
  PutLE16(h.data() + 38, samplesPerBlock);
  PutTag(h.data() + 40, "fact");
  PutLE32(h.data() + 44, 4);
  PutLE32(h.data() + 48, frames);
  PutTag(h.data() + 52, "data");
  PutLE32(h.data() + 56, dataSize);
  return h;
}

uint32_t ChannelMask(uint32_t channels) {
  if (channels == 0 || channels > 18) return 0;
  return (uint32_t{1} << channels) - 1;
}

}  // namespace kelvo
