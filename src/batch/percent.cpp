#include "batch/percent.h"

#include <cmath>

namespace kelvo {

int Percent(long long total, long long part) {
  if (total == 0) return 0;
  // The default rounding mode rounds halves to even.
  return static_cast<int>(std::nearbyint(static_cast<double>(part) * 100.0 / static_cast<double>(total)));
}

}  // namespace kelvo
