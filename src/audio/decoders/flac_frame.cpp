/*
 * Converts libFLAC's separate 32-bit sample arrays, one per channel, into a single interleaved
 * little-endian PCM buffer. InterleaveFrame picks the Interleave instantiation for the sample
 * width. That instantiation writes each sample frame's channels in order through Put, so the
 * output runs frame 0 channel 0, frame 0 channel 1, and so on.
 */
#include "audio/decoders/flac_frame.h"

namespace kelvo {

namespace {

template <uint32_t Bytes>
void Put(uint32_t sample, uint8_t* out) {
  if constexpr (Bytes == 1) {
    // Shifts a signed 8-bit sample to unsigned: -128 becomes 0, 0 becomes 128, 127 becomes 255.
    out[0] = static_cast<uint8_t>(sample + 128);
  } else {
    // Writes the low byte first; for a 3-byte width, -1 (0xFFFFFFFF) gives FF FF FF and the top
    // byte is dropped.
    for (uint32_t k = 0; k < Bytes; ++k) out[k] = static_cast<uint8_t>(sample >> (8 * k));
  }
}

template <uint32_t Bytes>
void Interleave(const int32_t* const channels[], uint32_t channelCount, uint32_t frames, uint8_t* out) {
  if (channelCount == 2) {
    // CD audio: the common case, with the channel loop unrolled.
    const int32_t* left = channels[0];
    const int32_t* right = channels[1];
    for (uint32_t i = 0; i < frames; ++i, out += std::size_t{2} * Bytes) {
      Put<Bytes>(static_cast<uint32_t>(left[i]), out);
      Put<Bytes>(static_cast<uint32_t>(right[i]), out + Bytes);
    }
    return;
  }
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint32_t j = 0; j < channelCount; ++j, out += Bytes) Put<Bytes>(static_cast<uint32_t>(channels[j][i]), out);
  }
}

}  // namespace

void InterleaveFrame(const int32_t* const channels[], uint32_t channelCount, uint32_t frames, uint32_t bytesPerSample,
                     uint8_t* out) {
  switch (bytesPerSample) {
    case 1:
      return Interleave<1>(channels, channelCount, frames, out);
    case 2:
      return Interleave<2>(channels, channelCount, frames, out);
    case 3:
      return Interleave<3>(channels, channelCount, frames, out);
    case 4:
      return Interleave<4>(channels, channelCount, frames, out);
    // Any other width writes nothing and leaves out untouched.
    default:
      return;
  }
}

}  // namespace kelvo
