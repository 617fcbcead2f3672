// Packing decoded samples into interleaved little-endian PCM of the file's
// own width.
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

namespace macdll {

// Decoded samples (FFmpeg's sample format, planar or packed) and the width of
// the PCM made from them: 8-bit samples stay unsigned, wider ones are signed;
// a sample of fewer bits than its container (24 bits in 32) sits in its high
// bits, as FFmpeg stores it.
struct PcmLayout {
  AVSampleFormat format = AV_SAMPLE_FMT_NONE;
  int channels = 0;
  int bits = 0;

  int BlockAlign() const { return channels * bits / 8; }
};

// The decoder's format can be packed to `bits` (8, 16, 24 or 32, not wider
// than the container).
bool CanPack(AVSampleFormat format, int bits);

// Writes blocks first .. first + count - 1 of the frame to out, which has
// room for count x BlockAlign() bytes.
void PackBlocks(const AVFrame& frame, const PcmLayout& layout, int first, int count, uint8_t* out);

}  // namespace macdll
