/*
 * Builds the text fixtures the verifier tests compare against: an Exact Audio Copy style log with
 * a CR LF TOC table, a whipper log with its TOC mapping in either of two key layouts, and byte
 * conversions done by iconv(3). Both log builders turn each LogRow into start, length and sector
 * columns through Time, and the rest of each log is fixed text. Iconv is the only conversion here,
 * and Utf16 adds a byte-order mark in front of its result.
 */
#include "text_fixture.h"

#include <iconv.h>

#include <cstdio>
#include <stdexcept>

namespace kelvo::arcue::test {
namespace {

// Formats a count of sectors at 75 per second, either as mm:ss:ff or as m:ss.ff; for example 4575
// sectors gives m 1, s 1, f 0, so "01:01:00" or "1:01.00".
std::string Time(uint32_t sectors, bool colons) {
  char text[32];
  unsigned m = sectors / 75 / 60, s = sectors / 75 % 60, f = sectors % 75;
  std::snprintf(text, sizeof text, colons ? "%02u:%02u:%02u" : "%u:%02u.%02u", m, s, f);
  return text;
}

}  // namespace

// The header and footer are fixed text; only the TOC rows depend on rows, and they come out in the
// order given.
std::string LogText(const std::vector<LogRow>& rows, bool colonTimes) {
  std::string log =
      "Exact Audio Copy V1.6 from 23. October 2020\r\n\r\nEAC extraction logfile from 1. March 2024, 10:00\r\n\r\n"
      "Kelvo Quartet / Test Pressing\r\n\r\nRead offset correction                      : 6\r\n"
      "Gap handling                                : Appended to previous track\r\n\r\n"
      "TOC of the extracted CD\r\n\r\n"
      "     Track |   Start  |  Length  | Start sector | End sector \r\n"
      "    ---------------------------------------------------------\r\n";
  for (const LogRow& row : rows) {
    char line[160];
    // The length column is end − start + 1 because a row's end sector is included; start 0 and end
    // 149 give 150 sectors, 0:02.00.
    std::snprintf(line, sizeof line, "       %2d  | %8s | %8s |   %7u    |  %7u   \r\n", row.number,
                  Time(row.start, colonTimes).c_str(), Time(row.end - row.start + 1, colonTimes).c_str(), row.start,
                  row.end);
    log += line;
  }
  log +=
      "\r\n\r\nRange status and errors\r\n\r\nSelected range\r\n\r\n     Filename C:\\Music\\Album.wav\r\n\r\n"
      "     Peak level 100.0 %\r\n     Copy CRC 0D2D3B1C\r\n     Copy OK\r\n\r\nNo errors occurred\r\n";
  return log;
}

// With htoa set, rows must not be empty, since the extra entry ends one sector before
// rows.front().start.
std::string WhipperLogText(const std::vector<LogRow>& rows, WhipperLayout layout, bool htoa) {
  std::string log =
      "Log created by: whipper 0.10.0 (internal logger)\n"
      "Log creation date: 2024-03-01T10:00:00Z\n\n"
      "Ripping phase information:\n"
      "  Drive: HL-DT-STBD-RE  WH14NS40 (revision 1.03)\n"
      "  Extraction engine: cdparanoia cdparanoia III 10.2 libcdio 2.1.0 x86_64-pc-linux-gnu\n"
      "  Defeat audio cache: true\n  Read offset correction: 6\n  Overread into lead-out: false\n"
      "  Gap detection: cdrdao 1.2.4\n  CD-R detected: false\n\n"
      "CD metadata:\n  Release:\n    Artist: Kelvo Quartet\n    Title: 'Test Pressing: Live'\n"
      "  CDDB Disc ID: 1d00d604\n\n"
      "TOC:\n";
  auto entry = [&](int number, uint32_t start, uint32_t end) {
    char text[256];
    std::string msfStart = Time(start, true);
    std::string msfLength = Time(end - start + 1, true);
    // The written layout pads the number to two digits and leaves values bare; the sorted layout
    // uses a bare number, quotes the times, and puts End sector first and Start sector last.
    if (layout == WhipperLayout::kWritten) {
      std::snprintf(text, sizeof text,
                    "  %02d:\n    Start: %s\n    Length: %s\n    Start sector: %u\n    End sector: %u\n\n", number,
                    msfStart.c_str(), msfLength.c_str(), start, end);
    } else {
      std::snprintf(text, sizeof text,
                    "  %d:\n    End sector: %u\n    Length: '%s'\n    Start: '%s'\n    Start sector: %u\n", number, end,
                    msfLength.c_str(), msfStart.c_str(), start);
    }
    log += text;
  };
  // The entry for the audio before track 1 is numbered 0 and covers sectors 0 to the first start −
  // 1, so with a first start of 33 it ends at 32.
  if (htoa) entry(0, 0, rows.front().start - 1);
  for (const LogRow& row : rows) entry(row.number, row.start, row.end);
  // The tracks' own entries, without sectors, and the sections after them.
  log += "Tracks:\n";
  for (const LogRow& row : rows) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "  %02d:\n    Filename: ./Kelvo Quartet - Test Pressing/%02d. Kelvo Quartet - Part %d.flac\n"
                  "    Peak level: 0.90036\n    Pre-emphasis: false\n    Extraction speed: 7.0 X\n"
                  "    Extraction quality: 100.00 %%\n    Test CRC: 0025D726\n    Copy CRC: 0025D726\n"
                  "    AccurateRip v1:\n      Result: Found, exact match\n      Confidence: 14\n"
                  "      Local CRC: 95E6A189\n      Remote CRC: 95E6A189\n    Status: Copy OK\n\n",
                  row.number, row.number, row.number);
    log += text;
  }
  log +=
      "Conclusive status report:\n  AccurateRip summary: All tracks accurately ripped\n"
      "  Health Status: No errors occurred\n  EOF: End of status report\n\n"
      "SHA-256 hash: 2B176D8C722989B25459160E335E5CC0C1A6813C9DA69F869B625FBF737C475E\n";
  return log;
}

std::string Iconv(const std::string& bytes, const char* from, const char* to) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no iconv from ") + from + " to " + to);
  std::string in = bytes;
  // The input is copied because iconv takes a non-const pointer to it; the output gets four bytes
  // for each input byte plus 16, and there is one call with no retry, so output that does not fit
  // makes iconv return −1 and this throws.
  std::string out(bytes.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  if (done == static_cast<size_t>(-1)) throw std::runtime_error(std::string("iconv refused the bytes from ") + from);
  // outLeft is the space that iconv did not use, so the string is cut down to the bytes it
  // actually wrote.
  out.resize(out.size() - outLeft);
  return out;
}

std::string Utf16(const std::string& utf8, bool bigEndian) {
  // FF FE marks little-endian and FE FF marks big-endian, the same marks DecodeSheetText looks
  // for.
  return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + Iconv(utf8, "UTF-8", bigEndian ? "UTF-16BE" : "UTF-16LE");
}

}  // namespace kelvo::arcue::test
