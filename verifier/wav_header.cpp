/*
 * Checks a RIFF/WAVE file through a caller-supplied reader and returns where its sample bytes lie.
 * ReadWavHeader checks the 12-byte RIFF header, then walks chunks from offset 12. Each fmt chunk
 * body goes to CheckFormat, which throws unless it is 16-bit stereo 44100 Hz PCM, and the first
 * data chunk is recorded. The walk stops once both are found or no full 8-byte chunk header fits,
 * and every failure is an InputError.
 */
#include "wav_header.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "input_error.h"

namespace kelvo::arcue {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM as it is stored in the file.
constexpr std::array<unsigned char, 16> kPcmSubFormat = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                         0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Both readers decode little-endian, the byte order of every RIFF field.
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

std::string Describe(uint16_t channels, uint32_t rate, uint16_t bits) {
  return std::to_string(bits) + "-bit, " + std::to_string(channels) + " channel(s), " + std::to_string(rate) + " Hz";
}

// Checks the fmt chunk's body (size bytes, of which up to 40 were read).
void CheckFormat(const unsigned char* body, uint32_t size) {
  if (size < 16) throw InputError("the WAV format chunk is too short");
  uint16_t tag = Le16(body);
  uint16_t channels = Le16(body + 2);
  uint32_t rate = Le32(body + 4);
  uint16_t blockAlign = Le16(body + 12);
  uint16_t bits = Le16(body + 14);
  if (tag == kFormatExtensible) {
    if (size < 40) throw InputError("the WAV extensible format chunk is too short");
    if (std::memcmp(body + 24, kPcmSubFormat.data(), kPcmSubFormat.size()) != 0) {
      throw InputError("the WAV file is not PCM (its extensible sub-format is not PCM)");
    }
  } else if (tag != kFormatPcm) {
    throw InputError("the WAV file is not PCM (format tag " + std::to_string(tag) + ")");
  }
  // blockAlign must be 4 (2 channels × 2 bytes), so sample offsets can be counted in
  // kBytesPerSample steps.
  if (channels != 2 || rate != 44100 || bits != 16 || blockAlign != kBytesPerSample) {
    throw InputError("the WAV file is " + Describe(channels, rate, bits) +
                     "; only CD audio (16-bit, 2 channels, 44100 Hz) can be checked");
  }
}

}  // namespace

WavData ReadWavHeader(const ReadAt& read, uint64_t fileSize) {
  unsigned char riff[12];
  if (fileSize < sizeof riff || read(0, riff, sizeof riff) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    throw InputError("the file is not a RIFF/WAVE file");
  }
  bool formatSeen = false;
  std::optional<WavData> data;
  uint64_t pos = sizeof riff;
  // Once a format and a data chunk are both found, any later chunks are never read.
  while (pos + 8 <= fileSize && !(formatSeen && data)) {
    unsigned char header[8];
    // A short read ends the walk, so a missing chunk is then reported below.
    if (read(pos, header, sizeof header) != sizeof header) break;
    uint32_t size = Le32(header + 4);
    uint64_t body = pos + 8;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      // Zeroed so a chunk shorter than 40 bytes leaves defined bytes. 40 covers the extensible
      // sub-format at bytes 24 to 39, and larger bodies are only partly read.
      unsigned char format[40] = {};
      size_t want = size < sizeof format ? size : sizeof format;
      if (body + want > fileSize || read(body, format, want) != want) {
        throw InputError("the WAV format chunk is truncated");
      }
      CheckFormat(format, size);
      formatSeen = true;
    } else if (std::memcmp(header, "data", 4) == 0 && !data) {
      // Cannot underflow, because the loop condition keeps body at or below fileSize.
      uint64_t available = fileSize - body;
      if (size > available) {
        throw InputError("the WAV data chunk is truncated: it announces " + std::to_string(size) +
                         " bytes, the file holds " + std::to_string(available));
      }
      if (size % kBytesPerSample != 0) {
        throw InputError("the WAV data chunk holds " + std::to_string(size) +
                         " bytes, which is not a whole number of stereo samples");
      }
      data = WavData{body, size};
    }
    // For example, a 15-byte chunk at pos 100 has its body at 108, and the next header is at 108 +
    // 15 + 1 = 124.
    pos = body + size + (size & 1);  // chunks are padded to an even size
  }
  if (!formatSeen) throw InputError("the WAV file has no format chunk");
  if (!data) throw InputError("the WAV file has no data chunk");
  return *data;
}

}  // namespace kelvo::arcue
