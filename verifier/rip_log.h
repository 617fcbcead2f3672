// The table of contents in a rip log, as the common Windows rippers write
// it under "TOC of the extracted CD":
//
//      Track |   Start  |  Length  | Start sector | End sector
//     ---------------------------------------------------------
//         1  |  0:00.00 |  4:08.17 |         0    |    18616
//
// The rows are found by their shape, not by the heading, so a log in
// another language reads the same.
//
// The Linux ripper whipper writes its log as YAML, the table as the
// mapping under the top-level key "TOC", one entry per track:
//
//   TOC:
//     01:
//       Start: 00:00:00
//       Length: 04:08:17
//       Start sector: 0
//       End sector: 18616
//
// Its track numbers may lack the leading zero and its keys come in any
// order; an entry 0 is the audio before track 1, no track of the disc.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelvo::arcue {

// One row: sectors on the disc, the end sector included.
struct LogTrack {
  int number = 0;
  uint32_t start = 0;
  uint32_t end = 0;
};

using LogTable = std::vector<LogTrack>;

// Every table of contents in the log's text (UTF-8; a log of several discs
// has several), in order, the tables of rows first. A table is a run of
// consecutive rows, or one TOC mapping; one whose rows are not in order
// (numbers and sectors rising, no track overlapping the next) or whose
// entries lack a sector is left out.
std::vector<LogTable> ParseLogTables(std::string_view text);

}  // namespace kelvo::arcue
