#include "platform/reading_order.h"

#include <cstring>

#include "platform/paths.h"

namespace kelvo {

bool ReadsBefore(const std::string& a, const std::string& b) {
  // glibc's version order: runs of digits compare by their value.
  const int order = ::strverscmp(AsciiLower(a).c_str(), AsciiLower(b).c_str());
  if (order != 0) return order < 0;
  return a < b;
}

}  // namespace kelvo
