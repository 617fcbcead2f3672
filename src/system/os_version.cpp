#include "system/os_version.h"

#include <sys/utsname.h>

#include <charconv>
#include <cstdint>

namespace kelvo {

namespace {

// Reads the number at the front of text and moves past it and one following
// '.'; 0 when there is none or it does not fit.
uint32_t TakeNumber(std::string_view& text) {
  uint32_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc()) number = 0;
  // Skip all digits even when the number did not fit.
  size_t used = static_cast<size_t>(end - text.data());
  while (used < text.size() && text[used] >= '0' && text[used] <= '9') ++used;
  text.remove_prefix(used);
  if (used > 0 && !text.empty() && text.front() == '.') {
    text.remove_prefix(1);
  } else {
    text = {};  // the dotted numbers end here
  }
  return number;
}

}  // namespace

std::string VersionText(std::string_view sysname, std::string_view release, std::string_view version) {
  uint32_t major = TakeNumber(release);
  uint32_t minor = TakeNumber(release);
  uint32_t patch = TakeNumber(release);
  return std::string(sysname) + " Version " + std::to_string(major) + "." + std::to_string(minor) + "\r\n (Build " +
         std::to_string(patch) + ": " + std::string(version) + ")";
}

std::string OSVersionText() {
  utsname names{};
  if (uname(&names) != 0) return {};
  return VersionText(names.sysname, names.release, names.version);
}

}  // namespace kelvo
