// The disc as one stream of stereo samples: the sheet's files in order with
// PREGAP silence put in and the last sector filled up with zeros, and each
// track's range in that stream.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cue_sheet.h"

namespace kelvo::arcue {

// A run of the stream: samples of one file, or silence when file is empty.
struct StreamPiece {
  std::optional<size_t> file;
  uint64_t first = 0;  // sample in the file
  uint64_t samples = 0;
};

// A track runs from its INDEX 01 to the next track's INDEX 01 (or the end).
struct LayoutTrack {
  int number = 0;
  bool audio = true;
  uint64_t start = 0;
  uint64_t end = 0;
  uint32_t StartSector() const { return static_cast<uint32_t>(start / kSamplesPerSector); }
  uint32_t Sectors() const { return static_cast<uint32_t>((end - start + kSamplesPerSector - 1) / kSamplesPerSector); }
};

struct DiscLayout {
  std::vector<StreamPiece> pieces;
  std::vector<LayoutTrack> tracks;
  uint64_t samples = 0;  // the whole stream, padding included
  uint64_t padding = 0;  // zero samples that fill up a partial last sector
  std::vector<std::string> notes;

  uint32_t LeadoutSector() const { return static_cast<uint32_t>(samples / kSamplesPerSector); }
  bool HasDataTrack() const;
};

// fileSamples: the length of each of the sheet's files in stereo samples.
// Throws InputError for positions that do not fit the audio.
DiscLayout BuildLayout(const CueSheet& sheet, const std::vector<uint64_t>& fileSamples);

}  // namespace kelvo::arcue
