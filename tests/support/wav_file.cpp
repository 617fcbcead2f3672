#include "support/wav_file.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace kelvo::test {
namespace {

uint32_t Le(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

void PutLe(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

WavInfo ParseWav(const std::string& bytes) {
  WavInfo info;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return info;
  info.riffSize = Le(bytes, 4, 4);
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const uint32_t size = Le(bytes, at + 4, 4);
    const size_t body = at + 8;
    if (id == "fmt " && size >= 16 && body + 16 <= bytes.size()) {
      info.formatTag = static_cast<uint16_t>(Le(bytes, body, 2));
      info.channels = static_cast<uint16_t>(Le(bytes, body + 2, 2));
      info.sampleRate = Le(bytes, body + 4, 4);
      info.blockAlign = static_cast<uint16_t>(Le(bytes, body + 12, 2));
      info.bitsPerSample = static_cast<uint16_t>(Le(bytes, body + 14, 2));
      haveFormat = true;
    } else if (id == "data") {
      info.dataSize = size;
      info.dataOffset = body;
      info.data = bytes.substr(body, size);
      info.valid = haveFormat;
      return info;
    }
    at = body + size + (size & 1);
  }
  return info;
}

std::string ExtensibleWavFile(const PcmFormat& format, const std::string& pcm, int validBits, bool floatingPoint) {
  const int blockAlign = format.BlockAlign();
  std::string wav = "RIFF";
  PutLe(wav, 4 + 8 + 40 + 8 + pcm.size(), 4);
  wav += "WAVEfmt ";
  PutLe(wav, 40, 4);
  PutLe(wav, 0xFFFE, 2);
  PutLe(wav, static_cast<uint64_t>(format.channels), 2);
  PutLe(wav, static_cast<uint64_t>(format.sampleRate), 4);
  PutLe(wav, static_cast<uint64_t>(format.sampleRate) * blockAlign, 4);
  PutLe(wav, static_cast<uint64_t>(blockAlign), 2);
  PutLe(wav, static_cast<uint64_t>(format.bits), 2);
  PutLe(wav, 22, 2);
  PutLe(wav, static_cast<uint64_t>(validBits ? validBits : format.bits), 2);
  PutLe(wav, (uint64_t{1} << format.channels) - 1, 4);  // the first channels of the standard layout
  PutLe(wav, floatingPoint ? 3 : 1, 4);                 // the subformat GUID
  wav += std::string("\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
  wav += "data";
  PutLe(wav, pcm.size(), 4);
  return wav + pcm;
}

std::string SynthesiseFloatPcm(int channels, int64_t frames) {
  static constexpr float kEdges[] = {1.0f, -1.0f, 1.5f, -2.0f, 0.5f, -0.5f, 0.0f, 0.99999994f, -0.99999994f};
  std::string pcm;
  uint32_t noise = 7;
  for (int64_t i = 0; i < frames; ++i) {
    for (int ch = 0; ch < channels; ++ch) {
      const auto k = static_cast<size_t>(i * channels + ch);
      float value;
      if (k < std::size(kEdges)) {
        value = kEdges[k];
      } else {
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.01;
        value = static_cast<float>(
            0.7 * std::sin(2 * std::numbers::pi * (330.0 + 55.0 * ch) * static_cast<double>(i) / 44100.0) + hiss);
      }
      char bytes[4];
      std::memcpy(bytes, &value, 4);
      pcm.append(bytes, 4);
    }
  }
  return pcm;
}

}  // namespace kelvo::test
