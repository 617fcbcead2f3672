// The IMA ADPCM block encoder (the WAV kind "IMA ADPCM", format tag 17).
// A block holds per channel a 4-byte header (the first sample as predictor,
// the step index, a zero byte) and then 4-bit codes: mono two per byte, low
// nibble first; stereo the channels interleaved in 4-byte groups of eight
// codes each.
#pragma once

#include <cstdint>

namespace kelvo {

struct ImaChannelState {
  int16_t predictor = 0;
  uint8_t stepIndex = 0;
};

// Sample frames one block holds: (2 div channels) x (blockSize - 4 x
// channels) + 1.
uint16_t ImaSamplesPerBlock(uint16_t blockSize, uint16_t channels);

// Whether the encoder can fill blocks of this size for the channel count:
// mono or stereo, room after the block headers, whole 4-byte groups.
bool ImaBlockFits(uint16_t blockSize, uint32_t channels);

// Encodes one block from ImaSamplesPerBlock frames of interleaved 16-bit
// samples. Each channel's predictor is taken from its first sample; its step
// index carries over from the previous block through state.
void EncodeImaBlock(const int16_t* samples, uint16_t channels, uint16_t blockSize, ImaChannelState* state,
                    uint8_t* block);

}  // namespace kelvo
