// The answer of the second database of rip checksums (CTDB) to a look-up:
// an XML document whose root <ctdb> holds zero or more <entry> elements,
// one per record of the disc, and album information the check ignores.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::arcue {

// One record, its attributes as read; an attribute that is missing or not
// a number of its kind is nullopt.
struct CtdbEntry {
  std::string id;                                  // the record's number, shown only
  std::optional<std::string> toc;                  // the record's table of contents
  std::optional<uint32_t> crc32;                   // the disc's CRC
  std::optional<uint32_t> confidence;              // rips that agree with the record
  std::optional<uint32_t> stride;                  // samples per parity row
  std::optional<std::vector<uint32_t>> trackCrcs;  // per audio track
};

// An answer that is no such document.
class DamagedCtdbResponse : public std::runtime_error {
 public:
  explicit DamagedCtdbResponse(const std::string& what) : std::runtime_error(what) {}
};

// Reads the entries, matched by local name (any namespace, any attribute
// order). Throws DamagedCtdbResponse for a body that is not well-formed XML
// (the server's plain-text errors among them), whose root is not <ctdb>, or
// that declares a document type.
std::vector<CtdbEntry> ParseCtdbResponse(std::string_view xml);

// Whether the entry can be compared with a rip whose audio, from track 1's
// INDEX 01 to its end, spans audioSectors: it has a table of contents of
// that length, a CRC, a confidence, and rows of 10 sectors.
bool UsableCtdbEntry(const CtdbEntry& entry, uint32_t audioSectors);

}  // namespace kelvo::arcue
