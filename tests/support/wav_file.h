// WAV files in the tests: reading the header and the samples of what a
// decoder wrote, and writing the extensible and floating-point inputs that
// the encoders take for more than two channels, more than 16 bits, widths
// that are not whole bytes, and floats.
#pragma once

#include <cstdint>
#include <string>

#include "support/pcm_fixture.h"

namespace kelvo::test {

struct WavInfo {
  bool valid = false;      // RIFF/WAVE with a fmt and a data chunk
  uint16_t formatTag = 0;  // 1 PCM, 3 float, 0xFFFE extensible
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;
  uint16_t blockAlign = 0;
  uint32_t riffSize = 0;  // as the header says
  uint32_t dataSize = 0;  // as the header says
  size_t dataOffset = 0;  // where the samples start
  std::string data;       // the bytes from dataOffset to the end of the chunk (or of the file)
};

// Reads the chunks of a WAV file's bytes; valid is false when it has none.
WavInfo ParseWav(const std::string& bytes);

// A WAVE_FORMAT_EXTENSIBLE file of the PCM: integer samples of format.bits
// bits in containers of whole bytes, of which validBits (0: all) are used;
// with floatingPoint 32-bit IEEE floats.
std::string ExtensibleWavFile(const PcmFormat& format, const std::string& pcm, int validBits = 0,
                              bool floatingPoint = false);

// frames x channels 32-bit floats: a sine with noise, and at its start the
// values the narrowing must handle at the ends of the range (1.0, -1.0,
// beyond them, and 0.5).
std::string SynthesiseFloatPcm(int channels, int64_t frames);

}  // namespace kelvo::test
