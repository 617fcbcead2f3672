#include "audio/wave_append_scan.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "audio/wave_format.h"
#include "platform/paths.h"

namespace kelvo {

namespace {

bool SameTag(const uint8_t* at, std::string_view tag) {
  return AsciiLower(std::string_view(reinterpret_cast<const char*>(at), 4)) == tag;
}

// Reads exactly count bytes at the current position.
bool ReadExactly(TStream& stream, void* buffer, size_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    int64_t n = stream.Read(bytes, count);
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Finds the tag from the current position on, moving one byte at a time;
// leaves the position just after it.
bool FindTag(TStream& stream, std::string_view tag) {
  int64_t start = stream.Position();
  std::vector<uint8_t> window(kTagSearchLimit);
  int64_t got = stream.Read(window.data(), window.size());
  for (int64_t i = 0; i + 4 <= got; ++i) {
    if (SameTag(&window[i], tag)) return stream.Seek(start + i + 4, TSeekOrigin::soBeginning) >= 0;
  }
  return false;
}

}  // namespace

WaveAppendInfo ScanWaveHeader(TStream& stream) {
  WaveAppendInfo info;
  const int64_t end = stream.Size();
  uint8_t field[16];
  if (stream.Seek(0, TSeekOrigin::soBeginning) != 0 || !FindTag(stream, "riff") || !ReadExactly(stream, field, 4) ||
      !FindTag(stream, "wave")) {
    return {};
  }
  bool haveFormat = false;
  bool haveFact = false;
  TWaveFileKind kind = TWaveFileKind::kNone;
  for (;;) {
    uint8_t chunk[8];
    if (!ReadExactly(stream, chunk, 8)) return {};
    const uint32_t length = GetLE32(chunk + 4);
    const int64_t body = stream.Position();
    if (SameTag(chunk, "data")) {
      if (!haveFormat || (kind == TWaveFileKind::kImaAdpcm && !haveFact)) return {};
      info.kind = kind;
      info.dataSize = length;
      info.dataSizePosition = body - 4;
      info.samplesStart = body;
      return info;
    }
    if (SameTag(chunk, "fmt ")) {
      if (length < 16 || !ReadExactly(stream, field, 16)) return {};
      uint16_t tag = GetLE16(field);
      if (tag == kFormatPcm) {
        kind = TWaveFileKind::kPcm;
      } else if (tag == kFormatImaAdpcm) {
        kind = TWaveFileKind::kImaAdpcm;
      } else {
        return {};
      }
      info.channels = GetLE16(field + 2);
      info.sampleRate = GetLE32(field + 4);
      info.blockAlign = GetLE16(field + 12);
      info.bitsPerSample = GetLE16(field + 14);
      haveFormat = true;
    } else if (SameTag(chunk, "fact")) {
      if (length < 4 || !ReadExactly(stream, field, 4)) return {};
      info.factValue = GetLE32(field);
      info.factPosition = body;
      haveFact = true;
    }
    // Chunks are skipped by their length (plus the pad byte of an odd one),
    // never read into a buffer.
    int64_t next = body + length + (length & 1);
    if (next >= end || stream.Seek(next, TSeekOrigin::soBeginning) != next) return {};
  }
}

}  // namespace kelvo
