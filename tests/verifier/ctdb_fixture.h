// Fixtures of the CTDB tests: the published synthetic image, CRCs worked out
// the plain way with zlib over the very bytes a window covers, the
// database's XML answers and gzip bodies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"

namespace kelvo::arcue::test {

// The published synthetic image: sample s has left (7s + 1) and right
// (13s + 5), both mod 65536.
Words FormulaImage(uint32_t sectors);

// zlib's crc32() over the stream's samples [begin, end), moved by offset.
uint32_t PlainCrc(const Words& stream, uint64_t begin, uint64_t end, int32_t offset = 0);

// The database's windows, worked out here from the rule: track starts and
// the audio's end in samples.
struct PlainWindows {
  uint64_t discBegin = 0;
  uint64_t discEnd = 0;
  std::vector<std::pair<uint64_t, uint64_t>> tracks;
};
PlainWindows WindowsOf(const std::vector<uint64_t>& starts, uint64_t end);

// One <entry> of an answer; nullopt attributes are left out.
struct XmlEntry {
  std::optional<std::string> toc = std::nullopt;
  std::optional<std::string> crc32 = std::nullopt;
  std::optional<std::string> confidence = "7";
  std::optional<std::string> stride = "5880";
  std::optional<std::string> trackcrcs = std::nullopt;
  std::string id = "1";
};
// An answer as the database writes it (its namespaces, its attribute
// order, metadata after the entries when asked).
std::string CtdbXml(const std::vector<XmlEntry>& entries, bool metadata = false);
std::string Hex(uint32_t value);

// The bytes gzip-compressed.
std::string Gzip(const std::string& bytes);

}  // namespace kelvo::arcue::test
