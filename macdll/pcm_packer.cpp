/*
 * Turns FFmpeg's decoded frames into interleaved little-endian PCM of the file's width. CanPack
 * accepts a sample format and bit width. PackBlocks then picks a Pack instantiation by container
 * type and output bytes, and the planar flag picks per-channel planes or one interleaved plane.
 * Each sample is shifted right so only its top OutBytes bytes remain, and these are written lowest
 * byte first.
 */
#include "pcm_packer.h"

#include <type_traits>

namespace macdll {
namespace {

template <typename Sample, int OutBytes, bool Planar>
void Pack(const AVFrame& frame, int channels, int first, int count, uint8_t* out) {
  // Shifting the unsigned form drops the low bits of a wider container
  // without shifting a signed value.
  using Unsigned = std::make_unsigned_t<Sample>;
  // Example: 24 bits in int32_t gives a shift of 32 - 24 = 8, so 0x12345600 becomes 0x123456 and
  // is written as 0x56, 0x34, 0x12.
  constexpr int kShift = static_cast<int>(sizeof(Sample)) * 8 - OutBytes * 8;
  const auto* const* planes = reinterpret_cast<const Unsigned* const*>(frame.extended_data);
  for (int i = first; i < first + count; ++i) {
    for (int ch = 0; ch < channels; ++ch) {
      // Planar data keeps each channel in its own plane; packed data stores all channels of sample
      // i one after another in plane 0.
      Unsigned sample = Planar ? planes[ch][i] : planes[0][i * channels + ch];
      uint32_t value = static_cast<uint32_t>(sample) >> kShift;
      for (int b = 0; b < OutBytes; ++b) *out++ = static_cast<uint8_t>(value >> (8 * b));
    }
  }
}

template <typename Sample, int OutBytes>
void Pack(const AVFrame& frame, bool planar, int channels, int first, int count, uint8_t* out) {
  if (planar)
    Pack<Sample, OutBytes, true>(frame, channels, first, count, out);
  else
    Pack<Sample, OutBytes, false>(frame, channels, first, count, out);
}

}  // namespace

bool CanPack(AVSampleFormat format, int bits) {
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // The planar and packed forms of a format accept the same widths.
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
      return bits == 8;
    case AV_SAMPLE_FMT_S16:
      return bits == 16;
    case AV_SAMPLE_FMT_S32:
      // A 32-bit container carries 16, 24 or 32 bits, because the sample sits in its high bits.
      return bits >= 16;
    default:
      return false;
  }
}

void PackBlocks(const AVFrame& frame, const PcmLayout& layout, int first, int count, uint8_t* out) {
  bool planar = av_sample_fmt_is_planar(layout.format) != 0;
  int channels = layout.channels;
  switch (av_get_packed_sample_fmt(layout.format)) {
    case AV_SAMPLE_FMT_U8:
      Pack<uint8_t, 1>(frame, planar, channels, first, count, out);
      break;
    case AV_SAMPLE_FMT_S16:
      Pack<int16_t, 2>(frame, planar, channels, first, count, out);
      break;
    case AV_SAMPLE_FMT_S32:
      if (layout.bits == 16)
        Pack<int32_t, 2>(frame, planar, channels, first, count, out);
      else if (layout.bits == 24)
        Pack<int32_t, 3>(frame, planar, channels, first, count, out);
      else
        Pack<int32_t, 4>(frame, planar, channels, first, count, out);
      break;
    // A format CanPack refuses writes nothing to out.
    default:
      break;
  }
}

}  // namespace macdll
