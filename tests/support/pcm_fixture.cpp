#include "support/pcm_fixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvo::test {
namespace {

void PutLe(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A sample in -1 .. 1 as the format's integer, clamped to its range.
void PutSample(std::string& out, int bits, double value) {
  int64_t max = (int64_t{1} << (bits - 1)) - 1;
  int64_t level = std::llround(value * static_cast<double>(max));
  level = std::clamp(level, -max - 1, max);
  if (bits == 8)
    PutLe(out, static_cast<uint64_t>(level + 128), 1);
  else
    PutLe(out, static_cast<uint64_t>(level), bits / 8);
}

}  // namespace

std::string SynthesisePcm(const PcmFormat& format, int64_t blocks, Signal signal, uint32_t seed) {
  std::string pcm;
  pcm.reserve(static_cast<size_t>(blocks * format.BlockAlign()));
  uint32_t noise = seed;
  for (int64_t i = 0; i < blocks; ++i) {
    double t = static_cast<double>(i) / format.sampleRate;
    for (int ch = 0; ch < format.channels; ++ch) {
      double value = 0;
      if (signal != Signal::kSilence) {
        noise = noise * 1664525u + 1013904223u;
        double hiss = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.1;
        value = 0.6 * std::sin(2 * std::numbers::pi * (220.0 + 110.0 * ch) * t) + hiss;
        // A burst of full-scale square wave every second.
        if (signal == Signal::kMusic && i % format.sampleRate < 200) value = (i / 7 + ch) % 2 ? 1.0 : -1.0;
      }
      PutSample(pcm, format.bits, value);
    }
  }
  return pcm;
}

std::string PcmDifference(const std::string& got, const std::string& want) {
  if (got == want) return "";
  auto first = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  return "got " + std::to_string(got.size()) + " bytes, want " + std::to_string(want.size()) +
         "; first difference at byte " + std::to_string(first.first - got.begin());
}

std::string WavFile(const PcmFormat& format, const std::string& pcm) {
  std::string wav = "RIFF";
  PutLe(wav, 36 + pcm.size(), 4);
  wav += "WAVEfmt ";
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);  // integer PCM
  PutLe(wav, static_cast<uint64_t>(format.channels), 2);
  PutLe(wav, static_cast<uint64_t>(format.sampleRate), 4);
  PutLe(wav, static_cast<uint64_t>(format.sampleRate) * format.BlockAlign(), 4);
  PutLe(wav, static_cast<uint64_t>(format.BlockAlign()), 2);
  PutLe(wav, static_cast<uint64_t>(format.bits), 2);
  wav += "data";
  PutLe(wav, pcm.size(), 4);
  return wav + pcm;
}

}  // namespace kelvo::test
