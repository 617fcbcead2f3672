#include "stream_checksum.h"

#include <zlib.h>

#include <algorithm>

namespace kelvo::arcue {

StreamChecksum::StreamChecksum(const DiscLayout& layout) {
  const std::vector<LayoutTrack>& tracks = layout.tracks;
  size_t firstAudio = tracks.size();
  size_t lastAudio = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (!tracks[i].audio) continue;
    firstAudio = std::min(firstAudio, i);
    lastAudio = i;
  }
  regions_.push_back(Region{tracks.front().start, TrackChecksum::CrcOnly()});
  for (size_t i = 0; i < tracks.size(); ++i) {
    const LayoutTrack& t = tracks[i];
    regions_.push_back(Region{t.end, t.audio ? TrackChecksum::ForTrack(t.end - t.start, i == firstAudio, i == lastAudio)
                                             : TrackChecksum::CrcOnly()});
  }
}

void StreamChecksum::Add(const SampleWord* words, size_t count) {
  while (count > 0 && current_ < regions_.size()) {
    Region& region = regions_[current_];
    uint64_t room = region.end - pos_;
    if (room == 0) {
      ++current_;
      continue;
    }
    size_t n = static_cast<size_t>(std::min<uint64_t>(room, count));
    region.sum.Add(words, n);
    words += n;
    count -= n;
    pos_ += n;
  }
}

uint32_t StreamChecksum::Crc32() const {
  uLong crc = 0;
  for (const Region& r : regions_) crc = crc32_combine(crc, r.sum.Sums().crc32, static_cast<z_off_t>(r.sum.Bytes()));
  return static_cast<uint32_t>(crc);
}

uint32_t StreamChecksum::Crc32SkipZero() const {
  uLong crc = 0;
  for (const Region& r : regions_) {
    crc = crc32_combine(crc, r.sum.Sums().crc32SkipZero, static_cast<z_off_t>(r.sum.NonzeroBytes()));
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace kelvo::arcue
