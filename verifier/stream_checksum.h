// Splits the disc's stream of sample words over its tracks, so every sum is
// taken in one pass over the audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "disc_layout.h"
#include "track_checksum.h"

namespace kelvo::arcue {

class StreamChecksum {
 public:
  explicit StreamChecksum(const DiscLayout& layout);

  // The next count words of the stream.
  void Add(const SampleWord* words, size_t count);

  // The sums of layout.tracks[i] (only the CRCs for a data track).
  TrackSums Track(size_t i) const { return regions_[i + 1].sum.Sums(); }
  // The CRCs of the whole stream.
  uint32_t Crc32() const;
  uint32_t Crc32SkipZero() const;

 private:
  struct Region {
    uint64_t end;  // stream sample where the region ends
    TrackChecksum sum;
  };
  // regions_[0] is the audio before the first track, then one per track.
  std::vector<Region> regions_;
  size_t current_ = 0;
  uint64_t pos_ = 0;
};

}  // namespace kelvo::arcue
