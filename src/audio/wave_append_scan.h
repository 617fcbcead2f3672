// Reads what appending to an existing WAV file needs from its header.
#pragma once

#include <cstdint>

#include "audio/stream.h"

namespace kelvo {

enum class TWaveFileKind : uint8_t { kNone, kPcm, kImaAdpcm };

struct WaveAppendInfo {
  TWaveFileKind kind = TWaveFileKind::kNone;  // kNone: not usable
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  uint16_t bitsPerSample = 0;
  uint16_t blockAlign = 0;
  uint32_t factValue = 0;
  int64_t factPosition = 0;  // of the fact chunk's value
  uint32_t dataSize = 0;
  int64_t dataSizePosition = 0;  // of the data chunk's size field
  int64_t samplesStart = 0;      // where the data chunk's samples begin
};

// Scans from the stream's start: "RIFF" and then "WAVE" are looked for byte
// by byte within the first kTagSearchLimit bytes; then the chunks are walked
// by their lengths up to "data". Tags are compared without letter case. The
// file is usable when its "fmt " chunk is PCM or IMA ADPCM (which must also
// have a "fact" chunk) and a "data" chunk follows inside the file.
WaveAppendInfo ScanWaveHeader(TStream& stream);

inline constexpr int kTagSearchLimit = 4096;

}  // namespace kelvo
