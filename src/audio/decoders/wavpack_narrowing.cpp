#include "audio/decoders/wavpack_narrowing.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace kelvo {

namespace {

uint32_t Load32(const uint8_t* from) {
  uint32_t value;
  std::memcpy(&value, from, sizeof value);
  return value;
}

// Writes the low width bytes of value, low byte first.
template <uint32_t Width>
void Store(uint32_t value, uint8_t* to) {
  for (uint32_t k = 0; k < Width; ++k) to[k] = static_cast<uint8_t>(value >> (8 * k));
}

// Sample k is read from byte 4k and written to byte k x Width <= 4k, so a
// forward pass never overwrites a value before it is read.
template <uint32_t Width, typename Convert>
void Narrow(uint8_t* data, uint64_t count, Convert convert) {
  const uint8_t* from = data;
  uint8_t* to = data;
  for (uint64_t k = 0; k < count; ++k, from += 4, to += Width) Store<Width>(convert(Load32(from)), to);
}

template <typename Convert>
void NarrowTo(uint8_t* data, uint64_t count, uint32_t width, Convert convert) {
  switch (width) {
    case 1:
      return Narrow<1>(data, count, [&](uint32_t v) { return convert(v, 1); });
    case 2:
      return Narrow<2>(data, count, [&](uint32_t v) { return convert(v, 2); });
    case 3:
      return Narrow<3>(data, count, [&](uint32_t v) { return convert(v, 3); });
    case 4:
      return Narrow<4>(data, count, [&](uint32_t v) { return convert(v, 4); });
    default:
      return;
  }
}

// floor(f x factor) for |f| < 1, exactly: f is m x 2^e with an integer m of
// at most 24 bits, so m x factor fits 64 bits, and an arithmetic shift
// right rounds down.
int64_t FloorTimes(float f, int64_t factor) {
  int exponent = 0;
  const float fraction = std::frexp(f, &exponent);  // f = fraction x 2^exponent
  const auto mantissa = static_cast<int64_t>(std::ldexp(fraction, 24));
  const int shift = 24 - exponent;  // f = mantissa / 2^shift, shift > 24 - 1
  const int64_t product = mantissa * factor;
  if (shift >= 63) return product < 0 ? -1 : 0;
  return product >> shift;
}

float AsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

uint32_t FloatSample(float f, uint32_t width) {
  switch (width) {
    case 1:
      if (f >= 1.0f) return 255;
      if (f > -1.0f) return static_cast<uint32_t>(FloorTimes(f, 128) + 128);
      return 0;
    case 2:
      if (f >= 1.0f) return 32767;
      if (f > -1.0f) return static_cast<uint32_t>(FloorTimes(f, 32767));
      return static_cast<uint32_t>(-32768);
    case 3:
      return static_cast<uint32_t>(FloatToInt32(f)) >> 8;
    default:
      return static_cast<uint32_t>(FloatToInt32(f));
  }
}

}  // namespace

int32_t FloatToInt32(float value) {
  if (value >= 1.0f) return std::numeric_limits<int32_t>::max();
  if (value > -1.0f) return static_cast<int32_t>(FloorTimes(value, std::numeric_limits<int32_t>::max()));
  return std::numeric_limits<int32_t>::min();
}

void NarrowIntegerSamples(uint8_t* data, uint64_t count, uint32_t width) {
  NarrowTo(data, count, width, [](uint32_t value, uint32_t w) { return w == 1 ? value + 128 : value; });
}

void NarrowFloatSamples(uint8_t* data, uint64_t count, uint32_t width) {
  NarrowTo(data, count, width, [](uint32_t bits, uint32_t w) { return FloatSample(AsFloat(bits), w); });
}

}  // namespace kelvo
