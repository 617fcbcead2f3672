// The Monkey's Audio input through the whole engine, against FFmpeg.
#include "audio/decoders/mac_in.h"

#include <gtest/gtest.h>

#include "audio/decoders/mac_error_text.h"
#include "decoder_run.h"
#include "support/ape_fixture.h"

namespace kelvo::test {
namespace {

struct FormatCase {
  const char* name;
  PcmFormat format;
  int level;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class MacFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MacFormats, WavFileHoldsWhatFfmpegDecodes) {
  SKIP_WITHOUT_JMAC();
  const FormatCase& c = GetParam();
  TempDir dir;
  // More than a second, not a whole number of buffers.
  const ApeFixture ape = MakeApe(dir, "image.ape", c.format, c.format.sampleRate + 1234, c.level, Signal::kSoftMusic);
  const std::string reference = FfmpegDecode(dir, ape.path, c.format.bits);
  ASSERT_EQ(PcmDifference(reference, ape.pcm), "");

  TMACIn source;
  source.SetFileName(ape.path);
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), c.format, reference);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MacFormats,
    ::testing::Values(FormatCase{"Fast", {16, 2, 44100}, 1000}, FormatCase{"Normal", {16, 2, 44100}, 2000},
                      FormatCase{"High", {16, 2, 44100}, 3000}, FormatCase{"ExtraHigh", {16, 2, 44100}, 4000},
                      FormatCase{"Insane", {16, 2, 44100}, 5000}, FormatCase{"Stereo24", {24, 2, 48000}, 2000},
                      FormatCase{"Stereo8", {8, 2, 22050}, 2000}, FormatCase{"Mono16", {16, 1, 44100}, 3000},
                      FormatCase{"Mono8", {8, 1, 8000}, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

std::string Read(TAuInput& source, uint32_t bytes) {
  const uint8_t* buffer = nullptr;
  source.ReadData(buffer, bytes);
  return buffer ? std::string(reinterpret_cast<const char*>(buffer), bytes) : std::string();
}

TEST(MacIn, HandsOutWholeBuffersOfFrames) {
  SKIP_WITHOUT_JMAC();
  TempDir dir;
  const ApeFixture cd = MakeApe(dir, "cd.ape", {16, 2, 44100}, 2048 + 100);
  TMACIn source;
  source.SetFileName(cd.path);
  source.BeginRead();
  // A refill takes 2048 blocks: the whole buffer.
  EXPECT_EQ(Read(source, 16384), cd.pcm.substr(0, 8192));
  EXPECT_EQ(Read(source, 16384), cd.pcm.substr(8192));
  EXPECT_EQ(Read(source, 16384), "");
  source.EndRead();

  // Six-byte frames: 1365 blocks, 8190 bytes.
  const ApeFixture deep = MakeApe(dir, "deep.ape", {24, 2, 44100}, 1365 + 10, 2000, Signal::kSoftMusic);
  source.SetFileName(deep.path);
  source.BeginRead();
  EXPECT_EQ(Read(source, 16384), deep.pcm.substr(0, 8190));
  EXPECT_EQ(Read(source, 100), deep.pcm.substr(8190, 60));  // 96 bytes of whole frames, cut to the 60 left
  source.EndRead();
}

TEST(MacIn, NonAsciiFileNameDurationAndId3v1Tag) {
  SKIP_WITHOUT_JMAC();
  TempDir dir;
  const PcmFormat cd{16, 2, 44100};
  const ApeFixture ape = MakeApe(dir, "plain.ape", cd, 3 * 44100 + 500);
  std::string tag = "TAGSong";
  tag.resize(33, '\0');
  tag += "Artist";
  tag.resize(63, '\0');
  tag += "Album";
  tag.resize(93, '\0');
  tag += "1987Comment";
  tag.resize(128, '\0');
  const std::string tagged = dir.Write("Ünïcödé 🎵.ape", ReadFile(ape.path) + tag);

  TMACIn source;
  source.SetFileName(tagged);
  EXPECT_EQ(source.Duration(), 3u);
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), cd, ape.pcm);
  const TAPEv2Tags& tags = source.APEv2Tags();
  EXPECT_EQ(tags.Field("Title"), "Song");
  EXPECT_EQ(tags.Field("Artist"), "Artist");
  EXPECT_EQ(tags.Field("Album"), "Album");
  EXPECT_EQ(tags.Field("Year"), "1987");
  EXPECT_EQ(tags.Field("Comment"), "Comment");

  source.SetFileName(ape.path);
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), cd, ape.pcm);
  EXPECT_TRUE(source.APEv2Tags().Empty());
}

TEST(MACErrorText, KnownAndUnknownCodes) {
  EXPECT_EQ(MACErrorText(0), "OK");
  EXPECT_EQ(MACErrorText(1000), "I/O read error");
  EXPECT_EQ(MACErrorText(1004), "input file file too large");
  EXPECT_EQ(MACErrorText(1010), "decompressing frame");
  EXPECT_EQ(MACErrorText(1013), "unsupported file type");
  EXPECT_EQ(MACErrorText(4001), "skipped...");
  EXPECT_EQ(MACErrorText(6000), "APE compress too much data");
  EXPECT_EQ(MACErrorText(1014), "undefined (1014)");
  EXPECT_EQ(MACErrorText(-1), "undefined (-1)");
  EXPECT_EQ(EAPEException(2000).what(), std::string("MACDll error: insufficient memory"));
}

}  // namespace
}  // namespace kelvo::test
