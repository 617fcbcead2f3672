// Judges a rip against the records of the second database of rip checksums
// (CTDB): the disc by its CRC at any offset within half a parity row, each
// track by the records that matched the disc or, failing that, by its own
// CRC within 5 sectors.
#pragma once

#include <cstdint>
#include <vector>

#include "ctdb_crc.h"
#include "ctdb_response.h"

namespace kelvo::arcue {

// Offsets are those of the record's audio in our rip: +667 means that its
// sample k is our sample k + 667.
struct CtdbTrackMatch {
  uint32_t crc32 = 0;  // ours, as ripped
  bool accurate = false;
  uint32_t confidence = 0;  // of the records that count for the track
  int32_t offset = 0;       // of the most confident of them; 0 for none
};

struct CtdbMatch {
  bool usable = false;      // some record could be compared
  bool accurate = false;    // some record matched the disc
  uint32_t confidence = 0;  // of the records that matched the disc
  uint32_t total = 0;       // of every record that could be compared
  int32_t offset = 0;       // of the most confident match; 0 for none
  uint32_t crc32 = 0;       // ours, as ripped
  std::vector<CtdbTrackMatch> tracks;
};

// Only records that can be compared count (see UsableCtdbEntry). A record
// that matches the disc counts for every track at its offset; one that
// does not, but holds a CRC for each of our tracks, counts for each track
// whose CRC it finds. Between matches: the higher confidence, then the
// smaller shift, then the negative one.
CtdbMatch MatchCtdb(const std::vector<CtdbEntry>& entries, const CtdbCrc& crcs);

}  // namespace kelvo::arcue
