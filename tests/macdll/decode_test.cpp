// Decoding: every sample width and channel count the encoder makes, at every
// compression level, must come back byte for byte as the PCM that went in and
// as FFmpeg's own decode gives it, with the info items telling its format and
// its exact length.
#include <gtest/gtest.h>

#include <thread>

#include "mac_library.h"
#include "support/ape_fixture.h"

namespace kelvo::test {
namespace {

struct DecodeCase {
  const char* name;
  PcmFormat format;
  int level;
  Signal signal;
  int64_t blocks;
};

// About two seconds each, with block counts that end part-way into a frame
// (a frame holds 73728 blocks).
const DecodeCase kDecodeCases[] = {
    {"Stereo16Fast", {16, 2, 44100}, 1000, Signal::kMusic, 88200 + 17},
    {"Stereo16Normal", {16, 2, 44100}, 2000, Signal::kMusic, 88200 + 17},
    {"Stereo16High", {16, 2, 44100}, 3000, Signal::kMusic, 88200 + 17},
    {"Stereo16ExtraHigh", {16, 2, 44100}, 4000, Signal::kMusic, 88200 + 17},
    {"Stereo16Insane", {16, 2, 44100}, 5000, Signal::kMusic, 88200 + 17},
    {"Stereo24", {24, 2, 48000}, 2000, Signal::kMusic, 96000 + 5},
    // Full-scale peaks at this level meet a fault of FFmpeg's decoder (see
    // DecodeLimits below).
    {"Stereo24Insane", {24, 2, 44100}, 5000, Signal::kSoftMusic, 88200 + 3},
    {"Stereo8", {8, 2, 22050}, 2000, Signal::kMusic, 88200 + 1},
    {"Mono16", {16, 1, 44100}, 2000, Signal::kMusic, 88200 + 9},
    {"Mono24", {24, 1, 96000}, 3000, Signal::kMusic, 96000 * 2 + 11},
    {"Mono8", {8, 1, 8000}, 2000, Signal::kMusic, 16000 + 2},
    {"Stereo16Silence", {16, 2, 44100}, 2000, Signal::kSilence, 88200},
    {"Mono16Silence", {16, 1, 44100}, 4000, Signal::kSilence, 88200},
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {
 protected:
  TempDir dir_;
};

TEST_P(DecodeTest, GivesBackThePcmExactlyWithItsFormatAndLength) {
  SKIP_WITHOUT_JMAC();
  const DecodeCase& c = GetParam();
  ApeFixture ape = MakeApe(dir_, "in.ape", c.format, c.blocks, c.level, c.signal);

  Decompressor mac(ape.path);
  ASSERT_EQ(mac.Error(), 0);
  ASSERT_NE(mac.Handle(), nullptr);
  EXPECT_EQ(mac.Info(MAC_INFO_SAMPLE_RATE), c.format.sampleRate);
  EXPECT_EQ(mac.Info(MAC_INFO_BITS_PER_SAMPLE), c.format.bits);
  EXPECT_EQ(mac.Info(MAC_INFO_CHANNELS), c.format.channels);
  EXPECT_EQ(mac.Info(MAC_INFO_BLOCK_ALIGN), c.format.BlockAlign());
  EXPECT_EQ(mac.Info(MAC_INFO_TOTAL_BLOCKS), c.blocks);
  EXPECT_EQ(mac.Info(MAC_INFO_LENGTH_MS), c.blocks * 1000 / c.format.sampleRate);
  EXPECT_EQ(mac.Info(MAC_INFO_COMPRESSION_LEVEL), c.level);  // the encoder used the level asked for
  EXPECT_EQ(mac.Info(MAC_INFO_FILE_VERSION), 3990);
  EXPECT_EQ(mac.Info(12345), 0);

  int32_t result = -1;
  std::string pcm = mac.ReadToEnd(&result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(static_cast<int64_t>(pcm.size()), mac.Info(MAC_INFO_PCM_BYTES));
  EXPECT_EQ(PcmDifference(pcm, ape.pcm), "") << "against the PCM that was encoded";
  EXPECT_EQ(PcmDifference(pcm, FfmpegDecode(dir_, ape.path, c.format.bits)), "") << "against FFmpeg's decode";

  // The end stays the end.
  EXPECT_EQ(mac.GetData(100, &result).size(), 0u);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(mac.Info(MAC_INFO_CURRENT_BLOCK), c.blocks);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// FFmpeg 5.1 decodes full-scale 24-bit audio at the insane level wrongly
// (jmac's own decoder gives the input back). The frame checksum catches it:
// the library ends the data with an error instead of handing out wrong
// samples. A decoder without the fault gives the input back exactly.
TEST(DecodeLimits, WhatComesOutIsRightOrEndsWithAnError) {
  SKIP_WITHOUT_JMAC();
  TempDir dir;
  ApeFixture ape = MakeApe(dir, "in.ape", {24, 2, 44100}, 88200 + 3, 5000, Signal::kMusic);
  Decompressor mac(ape.path);
  ASSERT_EQ(mac.Error(), 0);
  int32_t result = -1;
  std::string pcm = mac.ReadToEnd(&result);
  EXPECT_EQ(PcmDifference(pcm, ape.pcm.substr(0, pcm.size())), "");
  if (pcm.size() < ape.pcm.size())
    EXPECT_EQ(result, MAC_ERROR_DECOMPRESSING_FRAME);
  else
    EXPECT_EQ(result, 0);
}

TEST(DecodeRequests, ZeroBlocksDeliverNothingAndKeepThePosition) {
  SKIP_WITHOUT_JMAC();
  TempDir dir;
  ApeFixture ape = MakeApe(dir, "in.ape", {16, 2, 44100}, 10000);
  Decompressor mac(ape.path);
  ASSERT_EQ(mac.Error(), 0);
  int32_t result = -1;
  EXPECT_EQ(mac.GetData(0, &result).size(), 0u);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(mac.Info(MAC_INFO_CURRENT_BLOCK), 0);
  EXPECT_EQ(PcmDifference(mac.ReadToEnd(), ape.pcm), "");
}

// Handles are independent: two files decoded at once on two threads each come
// out whole.
TEST(DecodeThreads, TwoHandlesDecodeAtTheSameTime) {
  SKIP_WITHOUT_JMAC();
  TempDir dir;
  ApeFixture stereo = MakeApe(dir, "stereo.ape", {16, 2, 44100}, 200000);
  ApeFixture mono = MakeApe(dir, "mono.ape", {24, 1, 44100}, 200000);
  std::string decoded[2];
  auto decode = [](const std::string& path, std::string& out) {
    Decompressor mac(path);
    out = mac.ReadToEnd();
  };
  std::thread first(decode, stereo.path, std::ref(decoded[0]));
  std::thread second(decode, mono.path, std::ref(decoded[1]));
  first.join();
  second.join();
  EXPECT_EQ(PcmDifference(decoded[0], stereo.pcm), "");
  EXPECT_EQ(PcmDifference(decoded[1], mono.pcm), "");
}

}  // namespace
}  // namespace kelvo::test
