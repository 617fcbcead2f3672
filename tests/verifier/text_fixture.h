// Text as rippers write it, for the tests: rip logs with the "TOC of the
// extracted CD" table or whipper's TOC mapping, and other encodings through
// iconv(3), an independent reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::arcue::test {

struct LogRow {
  int number;
  uint32_t start;
  uint32_t end;  // included
  bool operator==(const LogRow&) const = default;
};

// The log's text, lines ending in CR LF; times as m:ss.ff, or mm:ss:ff with
// colonTimes.
std::string LogText(const std::vector<LogRow>& rows, bool colonTimes = false);

// How whipper lays out the entries of its TOC mapping: as its own line
// writer does ("01:", the keys in the order Start, Length, Start sector,
// End sector), or as a YAML dumper that sorts keys does ("1:", the keys in
// alphabetical order).
enum class WhipperLayout { kWritten, kSorted };

// A whipper log (LF line ends) whose TOC holds the rows; htoa adds the
// entry of the audio before track 1, from sector 0 to the first row's start.
std::string WhipperLogText(const std::vector<LogRow>& rows, WhipperLayout layout = WhipperLayout::kWritten,
                           bool htoa = false);

// The bytes converted by iconv(3); throws std::runtime_error when it refuses.
std::string Iconv(const std::string& bytes, const char* from, const char* to = "UTF-8");
// UTF-8 text as UTF-16 behind its byte-order mark.
std::string Utf16(const std::string& utf8, bool bigEndian = false);

}  // namespace kelvo::arcue::test
