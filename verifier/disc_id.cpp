#include "disc_id.h"

#include <algorithm>
#include <cstdio>

#include "hex.h"

namespace kelvo::arcue {
namespace {

uint32_t DigitSum(uint32_t n) {
  uint32_t sum = 0;
  for (; n > 0; n /= 10) sum += n % 10;
  return sum;
}

// Seconds from the start of the disc, lead-in (150 sectors) included.
uint32_t Seconds(uint32_t sector) { return (sector + 150) / 75; }

}  // namespace

DiscId ComputeDiscId(const std::vector<uint32_t>& offsets, uint32_t leadout) {
  DiscId id;
  id.tracks = offsets.size();
  uint32_t digits = 0;
  for (size_t n = 0; n < offsets.size(); ++n) {
    id.id1 += offsets[n];
    id.id2 += std::max<uint32_t>(offsets[n], 1) * static_cast<uint32_t>(n + 1);
    digits += DigitSum(Seconds(offsets[n]));
  }
  id.id1 += leadout;
  id.id2 += leadout * static_cast<uint32_t>(offsets.size() + 1);
  uint32_t first = offsets.empty() ? 0 : offsets.front();
  id.cddb = (digits % 255) << 24 | (Seconds(leadout) - Seconds(first)) << 8 | static_cast<uint32_t>(offsets.size());
  return id;
}

std::string DiscId::FileName() const {
  char count[8];
  std::snprintf(count, sizeof count, "%03u", static_cast<unsigned>(tracks % 1000));
  return "dBAR-" + std::string(count) + "-" + Hex8(id1) + "-" + Hex8(id2) + "-" + Hex8(cddb) + ".bin";
}

std::string DiscId::Path() const {
  std::string hex = Hex8(id1);
  return std::string{hex[7], '/', hex[6], '/', hex[5], '/'} + FileName();
}

}  // namespace kelvo::arcue
