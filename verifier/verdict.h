// Whether a track's checksums are in the database's records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "response.h"
#include "track_checksum.h"

namespace kelvo::arcue {

enum class TrackStatus { kAccurate, kNotAccurate, kUnknown };

struct TrackVerdict {
  TrackStatus status = TrackStatus::kUnknown;
  std::string matched;      // "v1", "v2" or ""
  uint32_t confidence = 0;  // of the records that match
  uint32_t total = 0;       // of all records
};

// Judges the track at 0-based position `track` among the disc's audio
// tracks. Records that do not hold that many tracks are not counted.
TrackVerdict JudgeTrack(const TrackSums& sums, size_t track, const std::vector<Record>& records);

}  // namespace kelvo::arcue
