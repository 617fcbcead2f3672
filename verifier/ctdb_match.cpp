#include "ctdb_match.h"

#include <cstdlib>
#include <optional>

namespace kelvo::arcue {
namespace {

// Whether a match of confidence c at offset o beats the one kept.
bool Better(uint32_t c, int32_t o, uint32_t keptConfidence, int32_t keptOffset) {
  if (c != keptConfidence) return c > keptConfidence;
  if (std::abs(o) != std::abs(keptOffset)) return std::abs(o) < std::abs(keptOffset);
  return o < keptOffset;
}

// The best match so far of a disc or a track.
struct Best {
  uint32_t sum = 0;                                 // every counted record's confidence
  std::optional<std::pair<uint32_t, int32_t>> top;  // the most confident record and its offset
  void Count(uint32_t confidence, int32_t offset) {
    sum += confidence;
    if (!top || Better(confidence, offset, top->first, top->second)) top = {confidence, offset};
  }
  int32_t Offset() const { return sum > 0 ? top->second : 0; }
};

}  // namespace

CtdbMatch MatchCtdb(const std::vector<CtdbEntry>& entries, const CtdbCrc& crcs) {
  const CtdbGeometry& geometry = crcs.Geometry();
  const size_t tracks = geometry.Tracks();
  const uint32_t audioSectors = static_cast<uint32_t>(geometry.AudioSamples() / kSamplesPerSector);
  CtdbMatch match;
  match.crc32 = crcs.DiscCrc();
  std::vector<Best> trackBest(tracks);
  Best disc;
  const OffsetCrcs discCrcs = crcs.DiscCrcs();
  std::vector<std::optional<OffsetCrcs>> trackCrcs(tracks);  // taken when first needed
  for (const CtdbEntry& entry : entries) {
    if (!geometry.HasWindows() || !UsableCtdbEntry(entry, audioSectors)) continue;
    match.usable = true;
    const uint32_t confidence = *entry.confidence;
    match.total += confidence;
    if (std::optional<int32_t> offset = discCrcs.Find(*entry.crc32)) {
      disc.Count(confidence, *offset);
      for (Best& best : trackBest) best.Count(confidence, *offset);
      continue;
    }
    if (!entry.trackCrcs || entry.trackCrcs->size() != tracks) continue;
    for (size_t k = 0; k < tracks; ++k) {
      if (!trackCrcs[k]) trackCrcs[k] = crcs.TrackCrcs(k);
      if (std::optional<int32_t> offset = trackCrcs[k]->Find((*entry.trackCrcs)[k])) {
        trackBest[k].Count(confidence, *offset);
      }
    }
  }
  // A record of no rips (confidence 0) confirms nothing.
  match.accurate = disc.sum > 0;
  match.confidence = disc.sum;
  match.offset = disc.Offset();
  for (size_t k = 0; k < tracks; ++k) {
    const Best& best = trackBest[k];
    match.tracks.push_back(CtdbTrackMatch{crcs.TrackCrc(k), best.sum > 0, best.sum, best.Offset()});
  }
  return match;
}

}  // namespace kelvo::arcue
