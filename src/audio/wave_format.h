// The WAV file kinds and the header layouts the writer produces. All numbers
// are little-endian; sizes in headers are the low 32 bits of the values.
#pragma once

#include <array>
#include <cstdint>

namespace kelvo {

enum class TWavType { wtUnsupported, wtPCM, wtDVIADPCM, wtMSADPCM, wtACM, wtIEEEFloat, wtExtPCM, wtExtIEEEFloat };

inline constexpr int kPcmHeaderSize = 44;
inline constexpr int kExtensibleHeaderSize = 68;
inline constexpr int kAdpcmHeaderSize = 60;
// Offsets of the size fields.
inline constexpr int kRiffSizeOffset = 4;
inline constexpr int kPcmDataSizeOffset = 40;
inline constexpr int kExtensibleDataSizeOffset = 64;
inline constexpr int kAdpcmFactOffset = 48;
inline constexpr int kAdpcmDataSizeOffset = 56;

inline constexpr uint16_t kFormatPcm = 1;
inline constexpr uint16_t kFormatImaAdpcm = 17;
inline constexpr uint16_t kFormatExtensible = 0xFFFE;

struct PcmFormat {
  uint16_t channels;
  uint32_t sampleRate;
  uint16_t bitsPerSample;
};

void PutLE16(uint8_t* at, uint16_t value);
void PutLE32(uint8_t* at, uint32_t value);
uint16_t GetLE16(const uint8_t* at);
uint32_t GetLE32(const uint8_t* at);

// The plain PCM header for dataSize bytes of samples.
std::array<uint8_t, kPcmHeaderSize> PcmHeader(const PcmFormat& format, int64_t dataSize);
// The WAVE_FORMAT_EXTENSIBLE header with the PCM sub-format.
std::array<uint8_t, kExtensibleHeaderSize> ExtensibleHeader(const PcmFormat& format, int64_t dataSize);
// The IMA ADPCM header: fmt (20 bytes), fact (frames), data.
std::array<uint8_t, kAdpcmHeaderSize> AdpcmHeader(uint16_t channels, uint32_t sampleRate, uint16_t blockSize,
                                                  uint16_t samplesPerBlock, uint32_t frames, uint32_t dataSize);

// Speaker positions of the extensible header: the first n positions (front
// left, front right, centre, LFE, back left, back right, ...), which gives
// $1, $3, $3F and $FF for 1, 2, 6 and 8 channels; 0 beyond the 18 defined.
uint32_t ChannelMask(uint32_t channels);

}  // namespace kelvo
