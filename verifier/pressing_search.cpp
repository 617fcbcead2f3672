#include "pressing_search.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "frame450_offsets.h"

namespace kelvo::arcue {
namespace {

constexpr size_t kChunkSamples = 1 << 18;
constexpr uint64_t kFrame450 = uint64_t{450} * kSamplesPerSector;  // the track's samples before frame 450
// More matches than this and frame 450 does not tell the offset (a steady
// tone there).
constexpr size_t kMaxMatches = 16;

struct TrackSearch {
  size_t track = 0;  // in the report and the layout
  size_t entry = 0;  // in the records
  bool first = false;
  bool last = false;
  std::optional<std::vector<int32_t>> offsets;  // none: take the other tracks'
};

// The frame-450 values the records give the entry. Entries that can make no
// track accurate (checksum or confidence 0) give none, nor does 0 itself:
// frame 450 of silence, or no value at all.
std::set<uint32_t> Frame450Values(const std::vector<Record>& records, size_t entry) {
  std::set<uint32_t> values;
  for (const Record& record : records) {
    if (entry >= record.tracks.size()) continue;
    const RecordTrack& e = record.tracks[entry];
    if (e.frame450 != 0 && e.checksum != 0 && e.confidence != 0) values.insert(e.frame450);
  }
  return values;
}

// The offsets other than 0 at which the track's frame-450 sum is one of the
// values; none when there are no values or too many matches.
std::optional<std::vector<int32_t>> Frame450Matches(const StreamReader& stream, const LayoutTrack& track,
                                                    const std::set<uint32_t>& values) {
  if (values.empty()) return std::nullopt;
  std::vector<SampleWord> around(kFrame450Around);
  stream.Read(static_cast<int64_t>(track.start + kFrame450) - kMaxPressingOffset, around.data(), around.size());
  std::vector<uint32_t> sums = Frame450AtOffsets(around.data());
  std::vector<int32_t> offsets;
  for (size_t i = 0; i < sums.size(); ++i) {
    int32_t offset = static_cast<int32_t>(i) - kMaxPressingOffset;
    if (offset != 0 && values.count(sums[i]) != 0) offsets.push_back(offset);
  }
  if (offsets.size() > kMaxMatches) return std::nullopt;
  return offsets;
}

// v1, v2 and the frame-450 sum of the track's window at the offset.
TrackSums SumsAt(const StreamReader& stream, const TrackSearch& search, const LayoutTrack& track, int32_t offset) {
  uint64_t samples = track.end - track.start;
  TrackChecksum sum = TrackChecksum::SumsOnly(samples, search.first, search.last);
  std::vector<SampleWord> buffer(static_cast<size_t>(std::min<uint64_t>(kChunkSamples, samples)));
  for (uint64_t done = 0; done < samples;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), samples - done));
    stream.Read(static_cast<int64_t>(track.start + done) + offset, buffer.data(), n);
    sum.Add(buffer.data(), n);
    done += n;
  }
  return sum.Sums();
}

// Whether accurate verdict a beats b: the higher confidence, then the
// smaller shift.
bool Better(const TrackVerdict& a, const TrackVerdict& b) {
  if (b.status != TrackStatus::kAccurate) return true;
  if (a.confidence != b.confidence) return a.confidence > b.confidence;
  return std::abs(a.offset) < std::abs(b.offset);
}

// The tracks to search, with the disc's first and last audio track marked
// as the checksums as ripped mark them (see StreamChecksum).
std::vector<TrackSearch> TracksToSearch(const Report& report, const std::function<size_t(int)>& entryOf) {
  const std::vector<TrackReport>& tracks = report.tracks;
  size_t firstAudio = tracks.size();
  size_t lastAudio = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (!tracks[i].layout.audio) continue;
    firstAudio = std::min(firstAudio, i);
    lastAudio = i;
  }
  std::vector<TrackSearch> searches;
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].verdict.status != TrackStatus::kNotAccurate) continue;
    searches.push_back(TrackSearch{i, entryOf(tracks[i].layout.number), i == firstAudio, i == lastAudio, std::nullopt});
  }
  return searches;
}

}  // namespace

void JudgeOtherPressings(Report& report, const DiscLayout& layout, const StreamReader& stream,
                         const std::function<size_t(int)>& entryOf) {
  if (report.lookup.status != LookupStatus::kFound) return;
  const std::vector<Record>& records = report.lookup.records;
  std::vector<TrackSearch> searches = TracksToSearch(report, entryOf);
  std::set<int32_t> found;  // every offset a track's own frame 450 gave
  for (TrackSearch& s : searches) {
    s.offsets = Frame450Matches(stream, layout.tracks[s.track], Frame450Values(records, s.entry));
    if (s.offsets) found.insert(s.offsets->begin(), s.offsets->end());
  }
  for (const TrackSearch& s : searches) {
    const LayoutTrack& track = layout.tracks[s.track];
    std::vector<int32_t> offsets = s.offsets ? *s.offsets : std::vector<int32_t>(found.begin(), found.end());
    TrackVerdict best;
    for (int32_t offset : offsets) {
      TrackVerdict verdict = JudgeTrack(SumsAt(stream, s, track, offset), s.entry, records);
      verdict.offset = offset;
      if (verdict.status == TrackStatus::kAccurate && Better(verdict, best)) best = verdict;
    }
    if (best.status == TrackStatus::kAccurate) report.tracks[s.track].verdict = best;
  }
}

}  // namespace kelvo::arcue
