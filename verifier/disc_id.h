// The identifiers of a disc in the database of rip checksums, computed from
// the audio tracks' start sectors and the lead-out, and the name of the
// database file that holds the disc's checksums.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::arcue {

struct DiscId {
  uint32_t id1 = 0;
  uint32_t id2 = 0;
  uint32_t cddb = 0;
  size_t tracks = 0;

  // dBAR-ttt-iiiiiiii-jjjjjjjj-cccccccc.bin
  std::string FileName() const;
  // The file's path in the database: the last three hex digits of id1, last
  // first, as folders ("6/4/8/dBAR-...").
  std::string Path() const;
};

// One track of the disc's table of contents: its start in sectors from the
// start of the disc (lead-in not counted).
struct TocTrack {
  int number = 0;
  bool audio = true;
  uint32_t start = 0;
  bool operator==(const TocTrack&) const = default;
};

// Every track of the disc, data tracks included, in order, and the lead-out:
// the sector after the disc's last track.
struct DiscToc {
  std::vector<TocTrack> tracks;
  uint32_t leadout = 0;
  bool HasDataTrack() const;
  bool operator==(const DiscToc&) const = default;
};

// The database's identifiers of the disc:
// - id1: the audio tracks' starts plus the lead-out;
// - id2: each audio track's start (at least 1) times its position in the
//   table of contents (1-based, data tracks counted), plus the lead-out
//   times the number of audio tracks plus one;
// - cddb: the freedb id over every track, data tracks included: the digit
//   sums of the start seconds (lead-in included) mod 255, the seconds from
//   the first track to the lead-out, the number of tracks;
// - tracks: the audio tracks.
// On an enhanced CD (data track last) the lead-out is the one after the
// data track; on a mixed-mode CD (data track first) the audio tracks count
// from position 2.
DiscId ComputeDiscId(const DiscToc& toc);

// An audio-only disc. offsets: each audio track's start in sectors from the
// start of the audio; leadout: the audio's length in sectors.
DiscId ComputeDiscId(const std::vector<uint32_t>& offsets, uint32_t leadout);

}  // namespace kelvo::arcue
