// Fixtures the verifier tests make: stereo PCM, WAV files, database records,
// and a plain reference of the track checksums to compare against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "response.h"
#include "track_checksum.h"

namespace kelvo::arcue::test {

using Words = std::vector<SampleWord>;

inline constexpr uint32_t kSector = 588;

// count sample words of a noise that never repeats within a disc.
Words Noise(size_t count, uint32_t seed);
// A stereo sample word from signed left and right values.
SampleWord Word(int16_t left, int16_t right);

struct WavOptions {
  bool extensible = false;
  bool extraChunks = false;  // a LIST chunk of odd size before "fmt "
  uint16_t channels = 2;
  uint32_t rate = 44100;
  uint16_t bits = 16;
};
// The bytes of a WAV file holding the words.
std::string WavBytes(const Words& words, const WavOptions& options = {});

// The sums of one track, computed the plain way: the track is
// words[start, end) of the whole stream.
TrackSums ReferenceSums(const Words& stream, uint64_t start, uint64_t end, bool first, bool last);

// The bytes of one database record.
std::string RecordBytes(const Record& record);
// A record for a disc whose tracks have these checksums, each with the
// given confidence.
Record MakeRecord(uint32_t id1, uint32_t id2, uint32_t cddb, const std::vector<uint32_t>& checksums,
                  uint8_t confidence);

}  // namespace kelvo::arcue::test
