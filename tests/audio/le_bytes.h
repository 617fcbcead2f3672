// Little-endian fields of a file's bytes, for checks of headers.
#pragma once

#include <cstdint>
#include <string>

#include "audio/wave_format.h"

namespace kelvo::test {

inline uint32_t Le32(const std::string& bytes, size_t at) {
  return GetLE32(reinterpret_cast<const uint8_t*>(bytes.data() + at));
}

inline std::string Le32Bytes(uint32_t value) {
  uint8_t field[4];
  PutLE32(field, value);
  return std::string(reinterpret_cast<char*>(field), 4);
}

}  // namespace kelvo::test
