#include "verdict.h"

namespace kelvo::arcue {

TrackVerdict JudgeTrack(const TrackSums& sums, size_t track, const std::vector<Record>& records) {
  TrackVerdict verdict;
  bool v1 = false;
  bool v2 = false;
  for (const Record& record : records) {
    if (track >= record.tracks.size()) continue;
    const RecordTrack& entry = record.tracks[track];
    verdict.total += entry.confidence;
    bool match_v2 = entry.checksum == sums.v2;
    bool match_v1 = entry.checksum == sums.v1;
    if (match_v1 || match_v2) verdict.confidence += entry.confidence;
    v1 = v1 || match_v1;
    v2 = v2 || match_v2;
  }
  verdict.matched = v2 ? "v2" : v1 ? "v1" : "";
  verdict.status = verdict.matched.empty() ? TrackStatus::kNotAccurate : TrackStatus::kAccurate;
  return verdict;
}

}  // namespace kelvo::arcue
