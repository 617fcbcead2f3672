#include "audio/ima_adpcm.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kelvo {

namespace {

constexpr int16_t kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// One 4-bit code for the sample; moves the predictor and the step index on as
// a decoder will.
uint8_t EncodeSample(int sample, ImaChannelState& s) {
  int step = kStepTable[s.stepIndex];
  int diff = sample - s.predictor;
  uint8_t code = 0;
  if (diff < 0) {
    code = 8;
    diff = -diff;
  }
  int delta = step >> 3;
  if (diff >= step) {
    code |= 4;
    diff -= step;
    delta += step;
  }
  if (diff >= step >> 1) {
    code |= 2;
    diff -= step >> 1;
    delta += step >> 1;
  }
  if (diff >= step >> 2) {
    code |= 1;
    delta += step >> 2;
  }
  int predictor = (code & 8) ? s.predictor - delta : s.predictor + delta;
  s.predictor = static_cast<int16_t>(std::clamp(predictor, -32767, 32767));
  s.stepIndex = static_cast<uint8_t>(std::clamp(s.stepIndex + kIndexTable[code], 0, 88));
  return code;
}

void PutBlockHeader(uint8_t* at, const ImaChannelState& s) {
  at[0] = static_cast<uint8_t>(s.predictor);
  at[1] = static_cast<uint8_t>(static_cast<uint16_t>(s.predictor) >> 8);
  at[2] = s.stepIndex;
  at[3] = 0;
}

}  // namespace

uint16_t ImaSamplesPerBlock(uint16_t blockSize, uint16_t channels) {
  if (channels == 0) return 0;
  return static_cast<uint16_t>((2 / channels) * (blockSize - 4 * channels) + 1);
}

bool ImaBlockFits(uint16_t blockSize, uint32_t channels) {
  if (channels == 1) return blockSize > 4;
  if (channels == 2) return blockSize > 8 && (blockSize - 8) % 8 == 0;
  return false;
}

void EncodeImaBlock(const int16_t* samples, uint16_t channels, uint16_t blockSize, ImaChannelState* state,
                    uint8_t* block) {
  std::memset(block, 0, blockSize);
  const int frames = ImaSamplesPerBlock(blockSize, channels);
  for (int c = 0; c < channels; ++c) {
    state[c].predictor = samples[c];
    PutBlockHeader(block + std::ptrdiff_t{4} * c, state[c]);
  }
  uint8_t* codes = block + std::ptrdiff_t{4} * channels;
  if (channels == 1) {
    for (int i = 1; i < frames; ++i) {
      uint8_t code = EncodeSample(samples[i], state[0]);
      codes[(i - 1) / 2] |= (i - 1) % 2 == 0 ? code : static_cast<uint8_t>(code << 4);
    }
    return;
  }
  // Stereo: per group of eight frames, four bytes of the left channel, then
  // four of the right.
  for (int i = 1; i < frames; ++i) {
    int n = i - 1;
    for (int c = 0; c < 2; ++c) {
      uint8_t code = EncodeSample(samples[2 * i + c], state[c]);
      const int at = (n / 8) * 8 + c * 4 + (n % 8) / 2;
      codes[at] |= n % 2 == 0 ? code : static_cast<uint8_t>(code << 4);
    }
  }
}

}  // namespace kelvo
