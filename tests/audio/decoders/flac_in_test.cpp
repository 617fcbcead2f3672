// The FLAC input through the whole engine, against `flac -d`.
#include "audio/decoders/flac_in.h"

#include <gtest/gtest.h>

#include "decoder_run.h"
#include "support/codec_fixture.h"

namespace kelvo::test {
namespace {

class FlacFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FlacFormats, WavFileHoldsWhatFlacDecodes) {
  const FormatCase& c = GetParam();
  TempDir dir;
  // Not a whole number of frames, so the last frame is a short one.
  const std::string pcm = SynthesisePcm(c.format, 2 * c.format.sampleRate + 1234);
  const std::string flac = MakeFlac(dir, "image.flac", InputWav(c.format, pcm), c.args);
  const std::string reference = FlacReference(dir, flac);
  ASSERT_EQ(PcmDifference(reference, pcm), "");

  TFLACIn source;
  source.SetFileName(flac);
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), c.format, reference);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FlacFormats,
    ::testing::Values(FormatCase{"Cd", {16, 2, 44100}, {}}, FormatCase{"Stereo24", {24, 2, 96000}, {}},
                      FormatCase{"Stereo8", {8, 2, 22050}, {}}, FormatCase{"Mono16", {16, 1, 44100}, {}},
                      FormatCase{"Mono8", {8, 1, 8000}, {}}, FormatCase{"Surround16", {16, 6, 48000}, {}},
                      FormatCase{"Stereo32", {32, 2, 44100}, {}},
                      FormatCase{"BigFramesFast", {16, 2, 44100}, {"-0", "--blocksize=4608"}},
                      FormatCase{"Best", {24, 2, 44100}, {"-8"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads straight from the source, as the WAV writer does.
std::string Read(TAuInput& source, uint32_t bytes) {
  const uint8_t* buffer = nullptr;
  source.ReadData(buffer, bytes);
  return buffer ? std::string(reinterpret_cast<const char*>(buffer), bytes) : std::string();
}

TEST(FlacIn, HandsOutOneFrameInSlices) {
  TempDir dir;
  const PcmFormat cd{16, 2, 44100};
  const std::string pcm = SynthesisePcm(cd, 3 * 4608);
  TFLACIn source;
  source.SetFileName(MakeFlac(dir, "frames.flac", WavFile(cd, pcm), {"--blocksize=4608"}));
  source.BeginRead();
  // A frame of 4608 samples is 18432 bytes: 16384, then the rest of the
  // same frame, then the next frame.
  EXPECT_EQ(Read(source, 16384), pcm.substr(0, 16384));
  EXPECT_EQ(Read(source, 16384), pcm.substr(16384, 2048));
  EXPECT_EQ(Read(source, 16384), pcm.substr(18432, 16384));
  // Requests are cut to whole sample frames.
  EXPECT_EQ(Read(source, 7), pcm.substr(18432 + 16384, 4));
  source.EndRead();

  const PcmFormat deep{24, 2, 44100};
  const std::string deepPcm = SynthesisePcm(deep, 4608);
  source.SetFileName(MakeFlac(dir, "deep.flac", ExtensibleWavFile(deep, deepPcm), {"--blocksize=4608"}));
  source.BeginRead();
  EXPECT_EQ(Read(source, 16384), deepPcm.substr(0, 16380));
  source.EndRead();
}

// The 36-bit total sample count of the stream information set to 0 ("not
// known"), as an encoder writing to a pipe leaves it.
std::string WithoutTotal(std::string flac) {
  flac[21] = static_cast<char>(flac[21] & 0xF0);
  for (int i = 22; i < 26; ++i) flac[i] = 0;
  return flac;
}

TEST(FlacIn, StreamWithoutTotalEndsWithItsLastFrameAndTheHeaderTellsTheLength) {
  TempDir dir;
  const PcmFormat cd{16, 2, 44100};
  const std::string pcm = SynthesisePcm(cd, 44100 + 777);
  const std::string encoded = ReadFile(MakeFlac(dir, "full.flac", WavFile(cd, pcm)));
  const std::string flac = dir.Write("unknown.flac", WithoutTotal(encoded));

  TFLACIn source;
  source.SetFileName(flac);
  EXPECT_EQ(source.Channels(), 2u);
  EXPECT_EQ(source.Size(), -1);
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), cd, pcm);
}

TEST(FlacIn, VorbisCommentsAndMd5CheckingDoNotChangeTheSamples) {
  TempDir dir;
  const PcmFormat cd{16, 2, 44100};
  const std::string pcm = SynthesisePcm(cd, 10000);
  const std::string flac =
      MakeFlac(dir, "tagged.flac", WavFile(cd, pcm),
               {"-T", "TITLE=Ünter Wasser", "-T", "artist=Band", "-T", "ALBUM=Disc", "-T", "Date=1999", "-T",
                "GENRE=Rock", "-T", "TRACKNUMBER=7", "-T", "TITLE=Second title"});
  TFLACIn source;
  source.SetCheckMD5Signature(true);
  source.SetFileName(flac);
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), cd, pcm);
  const TVorbisTags& tags = source.VorbisTags();
  EXPECT_EQ(tags.Field("Title"), "Ünter Wasser");
  EXPECT_EQ(tags.Field("Artist"), "Band");
  EXPECT_EQ(tags.Field("Album"), "Disc");
  EXPECT_EQ(tags.Field("Date"), "1999");
  EXPECT_EQ(tags.Field("Genre"), "Rock");
  EXPECT_EQ(tags.Field("Track"), "7");
}

}  // namespace
}  // namespace kelvo::test
