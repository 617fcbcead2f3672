// The PCM form of a frame that libFLAC decoded.
#pragma once

#include <cstdint>

namespace kelvo {

// Interleaves one decoded frame (an array of 32-bit samples per channel)
// into little-endian PCM of bytesPerSample bytes a sample: 1 as an unsigned
// byte (the sample plus 128), 2, 3 and 4 as the sample's low bytes, low byte
// first. out holds frames x channelCount x bytesPerSample bytes.
void InterleaveFrame(const int32_t* const channels[], uint32_t channelCount, uint32_t frames, uint32_t bytesPerSample,
                     uint8_t* out);

}  // namespace kelvo
