#include "disc_layout.h"

#include <algorithm>
#include <cstdio>

#include "input_error.h"

namespace kelvo::arcue {
namespace {

constexpr uint64_t kMaxSamples = 0xFFFFFFFF - kSamplesPerSector;

// PREGAP silence of one track, put in before its first index.
struct Gap {
  size_t track = 0;
  CueIndex at;
  uint64_t samples = 0;
};

std::string TimeText(uint64_t samples) {
  uint64_t frames = samples / kSamplesPerSector;
  char text[32];
  std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(frames / 75 / 60),
                static_cast<unsigned long long>(frames / 75 % 60), static_cast<unsigned long long>(frames % 75));
  return text;
}

class LayoutBuilder {
 public:
  LayoutBuilder(const CueSheet& sheet, const std::vector<uint64_t>& fileSamples)
      : sheet_(sheet), fileSamples_(fileSamples) {}
  DiscLayout Build();

 private:
  void CheckIndex(const CueTrack& track, std::optional<CueIndex>& index, const char* name);
  void LayPieces();
  uint64_t StreamPosition(size_t track, CueIndex index) const;
  std::vector<uint64_t> TrackStarts() const;
  void PlaceTracks();
  void CheckNoEmptyAudioTrack() const;

  const CueSheet& sheet_;
  const std::vector<uint64_t>& fileSamples_;
  std::vector<CueTrack> tracks_;  // indexes checked against the files
  std::vector<Gap> gaps_;
  std::vector<uint64_t> fileStart_;
  DiscLayout layout_;
};

DiscLayout LayoutBuilder::Build() {
  tracks_ = sheet_.tracks;
  for (CueTrack& track : tracks_) {
    CheckIndex(track, track.index0, "00");
    CheckIndex(track, track.index1, "01");
  }
  for (size_t t = 0; t < tracks_.size(); ++t) {
    const CueTrack& track = tracks_[t];
    std::optional<CueIndex> at = track.index0 ? track.index0 : track.index1;
    if (track.pregapFrames == 0 || !at) continue;  // a data track without indexes has no place for one
    gaps_.push_back(Gap{t, *at, uint64_t{track.pregapFrames} * kSamplesPerSector});
  }
  std::stable_sort(gaps_.begin(), gaps_.end(), [](const Gap& a, const Gap& b) {
    return a.at.file != b.at.file ? a.at.file < b.at.file : a.at.frames < b.at.frames;
  });
  LayPieces();
  PlaceTracks();
  return std::move(layout_);
}

// An index must lie inside its file. A data track's may lie past the end of
// the audio (the data is not in a WAVE file); it is then taken as the end.
void LayoutBuilder::CheckIndex(const CueTrack& track, std::optional<CueIndex>& index, const char* name) {
  if (!index) return;
  uint64_t length = fileSamples_[index->file];
  uint64_t at = uint64_t{index->frames} * kSamplesPerSector;
  if (at <= length) return;
  if (!track.Audio()) {
    index->frames = static_cast<uint32_t>(length / kSamplesPerSector);
    return;
  }
  throw InputError("INDEX " + std::string(name) + " of track " + std::to_string(track.number) + " (" + TimeText(at) +
                   ") lies past the end of \"" + sheet_.files[index->file] + "\" (" + TimeText(length) + ")");
}

void LayoutBuilder::LayPieces() {
  uint64_t pos = 0;
  auto add = [&](std::optional<size_t> file, uint64_t first, uint64_t samples) {
    if (samples == 0) return;
    layout_.pieces.push_back(StreamPiece{file, first, samples});
    pos += samples;
  };
  auto gap = gaps_.begin();
  for (size_t f = 0; f < fileSamples_.size(); ++f) {
    fileStart_.push_back(pos);
    uint64_t cursor = 0;
    for (; gap != gaps_.end() && gap->at.file == f; ++gap) {
      uint64_t at = uint64_t{gap->at.frames} * kSamplesPerSector;
      add(f, cursor, at - cursor);
      add(std::nullopt, 0, gap->samples);
      cursor = at;
    }
    add(f, cursor, fileSamples_[f] - cursor);
    if (f + 1 < fileSamples_.size() && fileSamples_[f] % kSamplesPerSector != 0) {
      layout_.notes.push_back("\"" + sheet_.files[f] +
                              "\" is not a whole number of sectors; later track starts are rounded down");
    }
  }
  if (pos == 0) throw InputError("the audio is empty");
  // Sample positions are counted in 32 bits; no CD comes near that.
  if (pos > kMaxSamples) throw InputError("the audio with its PREGAP silence is too long for a CD (over 27 hours)");
  layout_.padding = (kSamplesPerSector - pos % kSamplesPerSector) % kSamplesPerSector;
  if (layout_.padding != 0) {
    add(std::nullopt, 0, layout_.padding);
    layout_.notes.push_back("the audio ends in a partial sector; " + std::to_string(layout_.padding) +
                            " zero samples were added to fill it");
  }
  layout_.samples = pos;
}

// Where an index of a track lies in the stream: PREGAP silence put in at or
// before it in the same file, by this track or an earlier one, comes first.
uint64_t LayoutBuilder::StreamPosition(size_t track, CueIndex index) const {
  uint64_t pos = fileStart_[index.file] + uint64_t{index.frames} * kSamplesPerSector;
  for (const Gap& gap : gaps_) {
    if (gap.at.file == index.file && gap.at.frames <= index.frames && gap.track <= track) pos += gap.samples;
  }
  return pos;
}

// A track starts at its INDEX 01. A data track without one starts at its
// INDEX 00; without either, at the start of the stream when it is the first
// track, else where the next track starts (the end for the last one).
std::vector<uint64_t> LayoutBuilder::TrackStarts() const {
  std::vector<uint64_t> starts(tracks_.size());
  for (size_t t = tracks_.size(); t-- > 0;) {
    const CueTrack& track = tracks_[t];
    if (track.index1 || track.index0) {
      starts[t] = StreamPosition(t, track.index1 ? *track.index1 : *track.index0);
    } else {
      starts[t] = t == 0 ? 0 : t + 1 < tracks_.size() ? starts[t + 1] : layout_.samples;
    }
  }
  return starts;
}

void LayoutBuilder::PlaceTracks() {
  std::vector<uint64_t> starts = TrackStarts();
  for (size_t t = 0; t < tracks_.size(); ++t) {
    const CueTrack& track = tracks_[t];
    uint64_t start = starts[t];
    // A data track's place only orders the tracks: it never starts before
    // the track ahead of it.
    if (!track.Audio() && !layout_.tracks.empty()) start = std::max(start, layout_.tracks.back().start);
    if (!layout_.tracks.empty() && start < layout_.tracks.back().start) {
      throw InputError("INDEX 01 of track " + std::to_string(track.number) + " lies before that of track " +
                       std::to_string(layout_.tracks.back().number));
    }
    if (!layout_.tracks.empty()) layout_.tracks.back().end = start;
    layout_.tracks.push_back(LayoutTrack{track.number, track.Audio(), start, layout_.samples});
  }
  CheckNoEmptyAudioTrack();
  uint64_t hidden = layout_.tracks.front().start;
  if (hidden != 0) {
    layout_.notes.push_back("the " + std::to_string(hidden / kSamplesPerSector) + " sectors before track " +
                            std::to_string(layout_.tracks.front().number) +
                            " (hidden track one audio) belong to no track");
  }
  if (std::none_of(layout_.tracks.begin(), layout_.tracks.end(), [](const LayoutTrack& t) { return t.audio; })) {
    throw InputError("the CUE sheet has no AUDIO tracks");
  }
}

// An audio track without a sample (its INDEX 01 at the end of the audio,
// or where the next track starts) is a sheet that does not fit its audio:
// the disc it describes has no such track.
void LayoutBuilder::CheckNoEmptyAudioTrack() const {
  for (size_t t = 0; t < layout_.tracks.size(); ++t) {
    const LayoutTrack& track = layout_.tracks[t];
    if (!track.audio || track.end > track.start) continue;
    std::string where = t + 1 < layout_.tracks.size()
                            ? "where track " + std::to_string(layout_.tracks[t + 1].number) + " starts"
                            : "at the end of the audio (" + TimeText(track.start) + ")";
    throw InputError("track " + std::to_string(track.number) + " of the CUE sheet is empty: its INDEX 01 lies " +
                     where);
  }
}

}  // namespace

bool DiscLayout::HasDataTrack() const {
  return std::any_of(tracks.begin(), tracks.end(), [](const LayoutTrack& t) { return !t.audio; });
}

DiscLayout BuildLayout(const CueSheet& sheet, const std::vector<uint64_t>& fileSamples) {
  return LayoutBuilder(sheet, fileSamples).Build();
}

}  // namespace kelvo::arcue
