// Finds the PCM data of a RIFF/WAVE file and checks that it is CD audio:
// 16-bit stereo at 44100 Hz, in the plain header or WAVE_FORMAT_EXTENSIBLE
// with the PCM sub-format. Other chunks are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelvo::arcue {

inline constexpr uint32_t kBytesPerSample = 4;  // one stereo sample

struct WavData {
  uint64_t offset = 0;  // of the first sample byte
  uint64_t bytes = 0;
};

// Reads up to size bytes at offset into buffer; returns how many it read
// (fewer only at the end of the file). Throws on a read error.
using ReadAt = std::function<size_t(uint64_t offset, void* buffer, size_t size)>;

// Walks the chunks of a file of fileSize bytes. Throws InputError with a
// sentence saying what is wrong (without the file name).
WavData ReadWavHeader(const ReadAt& read, uint64_t fileSize);

}  // namespace kelvo::arcue
