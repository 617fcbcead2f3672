// IMA ADPCM output, read back by a standard decoder (FFmpeg).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio/wave_out.h"
#include "support/quiet_process.h"
#include "support/temp_dir.h"
#include "synthetic_source.h"

namespace kelvo::test {
namespace {

// Interleaved 16-bit samples: a tone per channel, each at its own pitch.
std::string Tones(int frames, int channels, uint32_t rate) {
  // Each sample goes in as two bytes, low byte first; the amplitudes 12000 and 4000 add up to at
  // most 16000, so the sum fits in int16.
  std::string bytes;
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      double t = static_cast<double>(i) / rate;
      // Channel c gets its own tone at 440 + 220·c Hz (440 Hz, then 660 Hz) plus a shared 3000 Hz
      // tone.
      auto sample = static_cast<int16_t>(12000 * std::sin(2 * M_PI * (440.0 + 220.0 * c) * t) +
                                         4000 * std::sin(2 * M_PI * 3000.0 * t));
      bytes.push_back(static_cast<char>(sample & 0xFF));
      bytes.push_back(static_cast<char>((sample >> 8) & 0xFF));
    }
  }
  return bytes;
}

// The bytes are copied straight into int16 values in host byte order, and an odd trailing byte is
// dropped by the division.
std::vector<int16_t> Samples(const std::string& bytes) {
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

TEST(WaveOutAdpcm, FfmpegReadsTheToneBack) {
  struct Case {
    int channels;
    uint16_t blockSize;
  };
  for (Case c : {Case{1, 512}, Case{2, 512}, Case{2, 1024}}) {
    SCOPED_TRACE(::testing::Message() << c.channels << " channels, blocks of " << c.blockSize);
    TempDir dir;
    const uint32_t rate = 44100;
    const int frames = 20000;
    const std::string pcm = Tones(frames, c.channels, rate);
    SyntheticSource source(static_cast<int64_t>(pcm.size()), 0, c.channels, 16, rate);
    source.data = pcm;
    source.blockBytes = 3000;  // blocks that do not line up with the ADPCM blocks
    TWaveOut writer;
    EventRecorder events(writer);
    writer.SetWavType(TWavType::wtDVIADPCM);
    writer.SetBlockSize(c.blockSize);
    writer.SetFileName(dir / "tone.wav");
    writer.SetInput(&source);
    writer.Run();
    ASSERT_TRUE(events.WaitForDones(1));
    // Error events start with 'E', and none may appear in this run.
    for (const std::string& event : events.events) EXPECT_NE(event[0], 'E') << event;

    const std::string file = ReadFile(dir / "tone.wav");
    // Frames per ADPCM block: each channel's 4-byte block header carries one sample, and the rest
    // holds two 4-bit samples per byte for mono and one per byte for stereo. Mono 512 gives
    // 2·508+1 = 1017, stereo 512 gives 1·504+1 = 505, and stereo 1024 gives 1017.
    const size_t perBlock = (2 / c.channels) * (c.blockSize - 4 * c.channels) + 1;
    // The +1 counts the last, partly filled block, which is written whole; for example 20000/505 =
    // 39 full blocks, so 40 blocks in all.
    const size_t blocks = frames / perBlock + 1;
    // The 60 header bytes come before the blocks, and the frame count at byte 48 is the real
    // count, not one padded up to whole blocks.
    ASSERT_EQ(file.size(), 60 + blocks * c.blockSize);
    EXPECT_EQ(GetLE32(reinterpret_cast<const uint8_t*>(file.data()) + 48), static_cast<uint32_t>(frames));

    const std::string raw = dir / "tone.raw", log = dir / "ffmpeg.log";
    // FFmpeg decodes the file to raw signed 16-bit little-endian samples, and its log is shown if
    // it fails.
    ASSERT_EQ(RunQuiet({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", dir / "tone.wav", "-f", "s16le", raw}, log), 0)
        << ReadFile(log);
    const std::vector<int16_t> in = Samples(pcm);
    const std::vector<int16_t> out = Samples(ReadFile(raw));
    // The decoded output can be longer than the input because the last block is padded, so only
    // the first in.size() samples are compared.
    ASSERT_GE(out.size(), in.size());
    double signal = 0, noise = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      const double x = in[i], error = x - out[i];
      signal += x * x;
      noise += error * error;
    }
    // This is the signal-to-noise ratio in decibels; 25 dB means the error power is below about
    // 1/316 of the signal power.
    double snr = 10 * std::log10(signal / noise);
    EXPECT_GT(snr, 25.0);
    // The first sample of each channel is stored as it is.
    for (int ch = 0; ch < c.channels; ++ch) EXPECT_EQ(out[ch], in[ch]);
  }
}

TEST(WaveOutAdpcm, RefusesWhatItCannotEncode) {
  struct Case {
    uint32_t channels, bits;
    uint16_t blockSize;
    std::string error;
  };
  // 24-bit input gets the same "8 bit" text as 8-bit input, and block sizes 4 and 12 are both
  // refused for stereo 16-bit input.
  const Case cases[] = {
      {2, 8, 512, "Cannot encode 8 bit sound into ADPCM."},
      {2, 24, 512, "Cannot encode 8 bit sound into ADPCM."},
      {2, 16, 4, "Cannot encode this sound into ADPCM blocks."},
      {2, 16, 12, "Cannot encode this sound into ADPCM blocks."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockSize);
    TempDir dir;
    SyntheticSource source(4000, 4000, c.channels, c.bits);
    TWaveOut writer;
    EventRecorder events(writer);
    // Non-MS headers are turned on here as well, and the ADPCM refusals still happen.
    writer.SetCreateNonMsHeaders(true);
    writer.SetWavType(TWavType::wtDVIADPCM);
    writer.SetBlockSize(c.blockSize);
    writer.SetFileName(dir / "x.wav");
    writer.SetInput(&source);
    writer.Run();
    ASSERT_TRUE(events.WaitForDones(1));
    EXPECT_EQ(events.events, (std::vector<std::string>{"E:" + c.error, "D"}));
    // After a refusal the source is no longer busy.
    EXPECT_FALSE(source.Busy());
  }
}

}  // namespace
}  // namespace kelvo::test
