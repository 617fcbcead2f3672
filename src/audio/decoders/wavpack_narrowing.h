// WavPack hands out one 32-bit value per sample; these narrow them, in
// place, to PCM of the file's width.
#pragma once

#include <cstdint>

namespace kelvo {

// Narrows count integer samples (right-aligned in 32 bits) at data to
// little-endian PCM of width bytes a sample: width 1 as an unsigned byte
// (the sample plus 128), widths 2 to 4 as the sample's low bytes. Sample k
// ends up at byte k x width. Other widths are left as they are.
void NarrowIntegerSamples(uint8_t* data, uint64_t count, uint32_t width);

// The same for 32-bit floats (nominally -1.0 to 1.0), converted by width:
//   1: 255 at or above 1.0, 0 at or below -1.0, else floor(f x 128) + 128
//   2: 32767 / -32768, else floor(f x 32767)
//   3: bits 8 to 31 of what width 4 gives (FF FF 7F / 00 00 80 at the ends)
//   4: 2147483647 / -2147483648, else floor(f x 2147483647)
// with the products formed exactly; a NaN counts as at or below -1.0.
void NarrowFloatSamples(uint8_t* data, uint64_t count, uint32_t width);

// One float as width 4 gives it.
int32_t FloatToInt32(float value);

}  // namespace kelvo
