#include "verdict.h"

namespace kelvo::arcue {

TrackVerdict JudgeTrack(const TrackSums& sums, size_t entryIndex, const std::vector<Record>& records) {
  TrackVerdict verdict;
  bool v1 = false;
  bool v2 = false;
  bool anyEntry = false;
  for (const Record& record : records) {
    if (entryIndex >= record.tracks.size()) continue;
    anyEntry = true;
    const RecordTrack& entry = record.tracks[entryIndex];
    verdict.total += entry.confidence;
    if (entry.checksum == 0 || entry.confidence == 0) continue;
    bool matchV2 = entry.checksum == sums.v2;
    bool matchV1 = entry.checksum == sums.v1;
    if (matchV1 || matchV2) verdict.confidence += entry.confidence;
    v1 = v1 || matchV1;
    v2 = v2 || matchV2;
  }
  verdict.matched = v2 ? "v2" : v1 ? "v1" : "";
  verdict.status = !anyEntry                 ? TrackStatus::kNoEntry
                   : verdict.matched.empty() ? TrackStatus::kNotAccurate
                                             : TrackStatus::kAccurate;
  return verdict;
}

}  // namespace kelvo::arcue
