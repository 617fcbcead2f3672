// 32-bit numbers as the report shows them: 8 lowercase hex digits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kelvo::arcue {

inline std::string Hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

}  // namespace kelvo::arcue
