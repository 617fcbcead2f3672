// Synthesised PCM and the WAV files made from it: the sources of the
// Monkey's Audio fixtures, and the exact bytes a decoder must give back.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo::test {

struct PcmFormat {
  int bits = 16;  // 8 (unsigned), 16, 24 or 32 (signed)
  int channels = 2;
  int sampleRate = 44100;

  int BlockAlign() const { return channels * bits / 8; }
};

enum class Signal {
  kMusic,      // tones and noise that differ per channel, with full-scale peaks
  kSoftMusic,  // the same without the peaks
  kSilence,    // digital silence throughout
};

// `blocks` sample frames of interleaved little-endian PCM; the same seed
// gives the same bytes.
std::string SynthesisePcm(const PcmFormat& format, int64_t blocks, Signal signal = Signal::kMusic, uint32_t seed = 1);

// "" when the two are the same; else their sizes and the first byte where
// they differ, for a failure message.
std::string PcmDifference(const std::string& got, const std::string& want);

// A canonical 44-byte-header WAV file holding the PCM.
std::string WavFile(const PcmFormat& format, const std::string& pcm);

}  // namespace kelvo::test
