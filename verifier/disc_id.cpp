/*
 * Computes a disc's ids from its table of contents: two sums over the audio tracks' starts and the
 * lead-out, and a CDDB-style id over all tracks. It then builds a file name from the three ids and
 * a three-level folder path from id1. The second overload makes every offset an audio track.
 */
#include "disc_id.h"

#include <algorithm>
#include <cstdio>

#include "hex.h"

namespace kelvo::arcue {
namespace {

uint32_t DigitSum(uint32_t n) {
  uint32_t sum = 0;
  // For example, 1234 gives 1+2+3+4 = 10.
  for (; n > 0; n /= 10) sum += n % 10;
  return sum;
}

// Seconds from the start of the disc, lead-in (150 sectors) included.
uint32_t Seconds(uint32_t sector) { return (sector + 150) / 75; }

}  // namespace

bool DiscToc::HasDataTrack() const {
  return std::any_of(tracks.begin(), tracks.end(), [](const TocTrack& t) { return !t.audio; });
}

DiscId ComputeDiscId(const DiscToc& toc) {
  DiscId id;
  uint32_t digits = 0;
  for (size_t n = 0; n < toc.tracks.size(); ++n) {
    const TocTrack& track = toc.tracks[n];
    // The CDDB digit sum counts every track, data included, while the other two sums count only
    // audio tracks.
    digits += DigitSum(Seconds(track.start));
    if (!track.audio) continue;
    ++id.tracks;
    id.id1 += track.start;
    // Each start is weighted by its position n+1 in the whole table, data tracks counted, and a
    // start of 0 counts as 1.
    id.id2 += std::max<uint32_t>(track.start, 1) * static_cast<uint32_t>(n + 1);
  }
  id.id1 += toc.leadout;
  // The lead-out is weighted by the audio track count plus one, so 10 audio tracks give
  // leadout*11.
  id.id2 += toc.leadout * static_cast<uint32_t>(id.tracks + 1);
  uint32_t first = toc.tracks.empty() ? 0 : toc.tracks.front().start;
  // The digit sum modulo 255 goes in the top byte, the seconds from the first track to the
  // lead-out in the middle, and the low byte of the track count at the bottom.
  id.cddb = (digits % 255) << 24 | (Seconds(toc.leadout) - Seconds(first)) << 8 |
            static_cast<uint32_t>(toc.tracks.size() & 0xFF);
  return id;
}

DiscId ComputeDiscId(const std::vector<uint32_t>& offsets, uint32_t leadout) {
  DiscToc toc;
  for (size_t n = 0; n < offsets.size(); ++n) toc.tracks.push_back(TocTrack{static_cast<int>(n + 1), true, offsets[n]});
  toc.leadout = leadout;
  return ComputeDiscId(toc);
}

std::string DiscId::FileName() const {
  char count[8];
  // The count is padded to three digits, so 12 gives "012".
  std::snprintf(count, sizeof count, "%03u", static_cast<unsigned>(tracks % 1000));
  return "dBAR-" + std::string(count) + "-" + Hex8(id1) + "-" + Hex8(id2) + "-" + Hex8(cddb) + ".bin";
}

std::string DiscId::Path() const {
  std::string hex = Hex8(id1);
  // The folders are the last three hex digits of id1, last one first: an id1 ending in "123" gives
  // "3/2/1/".
  return std::string{hex[7], '/', hex[6], '/', hex[5], '/'} + FileName();
}

}  // namespace kelvo::arcue
