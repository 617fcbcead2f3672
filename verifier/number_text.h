// Numbers written as text in the databases' answers and table-of-contents
// strings: plain digits only, no sign, no "0x", no spaces.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvo::arcue {

// A decimal number of at most 9 digits (a CD has fewer than 10^9 sectors).
inline std::optional<uint32_t> Decimal(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

// A hexadecimal number of at most 8 digits, in either letter case.
inline std::optional<uint32_t> Hex(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value << 4 | digit;
  }
  return value;
}

}  // namespace kelvo::arcue
