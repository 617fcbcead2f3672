/*
 * Maps the Monkey's Audio library's numeric error codes to short texts through a fixed table
 * searched from the start.
 */
#include "audio/decoders/mac_error_text.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kelvo {

namespace {

// Each pair is a code and its text; no code repeats, so the order only affects search time.
constexpr std::pair<int32_t, const char*> kTexts[] = {
    {0, "OK"},
    {1000, "I/O read error"},
    {1001, "I/O write error"},
    {1002, "invalid input file"},
    {1003, "invalid output file"},
    {1004, "input file file too large"},
    {1005, "input file unsupported bit depth"},
    {1006, "input file unsupported sample rate"},
    {1007, "input file unsupported channel count"},
    {1008, "input file too small"},
    {1009, "invalid checksum"},
    {1010, "decompressing frame"},
    {1011, "initializing unmac"},
    {1012, "invalid function parameter"},
    {1013, "unsupported file type"},
    {2000, "insufficient memory"},
    {3000, "loading MAC.dll"},
    {3001, "loading MACinfo.dll"},
    {3002, "loading UnMAC.dll"},
    {4000, "user stopped processing"},
    {4001, "skipped..."},
    {5000, "bad parameter"},
    {6000, "APE compress too much data"},
};

}  // namespace

std::string MACErrorText(int32_t code) {
  auto text =
      std::find_if(std::begin(kTexts), std::end(kTexts), [code](const auto& entry) { return entry.first == code; });
  // For example, 1009 yields "invalid checksum", and 42, which is not in the table, yields
  // "undefined (42)".
  if (text != std::end(kTexts)) return text->second;
  return "undefined (" + std::to_string(code) + ")";
}

}  // namespace kelvo
