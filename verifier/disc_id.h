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

// offsets: each audio track's start in sectors from the start of the audio;
// leadout: the audio's length in sectors.
DiscId ComputeDiscId(const std::vector<uint32_t>& offsets, uint32_t leadout);

}  // namespace kelvo::arcue
