#include "text_fixture.h"

#include <iconv.h>

#include <cstdio>
#include <stdexcept>

namespace kelvo::arcue::test {
namespace {

std::string Time(uint32_t sectors, bool colons) {
  char text[32];
  unsigned m = sectors / 75 / 60, s = sectors / 75 % 60, f = sectors % 75;
  std::snprintf(text, sizeof text, colons ? "%02u:%02u:%02u" : "%u:%02u.%02u", m, s, f);
  return text;
}

}  // namespace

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

std::string Iconv(const std::string& bytes, const char* from, const char* to) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no iconv from ") + from + " to " + to);
  std::string in = bytes;
  std::string out(bytes.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  if (done == static_cast<size_t>(-1)) throw std::runtime_error(std::string("iconv refused the bytes from ") + from);
  out.resize(out.size() - outLeft);
  return out;
}

std::string Utf16(const std::string& utf8, bool bigEndian) {
  return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + Iconv(utf8, "UTF-8", bigEndian ? "UTF-16BE" : "UTF-16LE");
}

}  // namespace kelvo::arcue::test
