// A stop that reaches a decoder in the middle of its file, as a batch stops
// a row: the stop returns, no done event follows, and the WAV file holds
// the audio decoded so far with a header that says so.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "codecs.h"
#include "decoder_run.h"

namespace kelvo::test {
namespace {

class StopMidFile : public ::testing::TestWithParam<Codec> {};

TEST_P(StopMidFile, EndsTheRunWithTheAudioSoFar) {
  if (GetParam() == Codec::kMac) SKIP_WITHOUT_JMAC();
  TempDir dir;
  const std::string pcm = SynthesisePcm(kCd, 10 * 44100);
  std::unique_ptr<TAuFileIn> source = Info(GetParam()).makeSource();
  source->SetFileName(Info(GetParam()).encode(dir, "long", pcm));
  {
    TWaveOut writer;
    EventRecorder recorder(writer);
    writer.SetFileName(dir / "KelvoTMP.wav");
    writer.SetInput(source.get());
    writer.Run();
    ASSERT_TRUE(PumpUntil([&] { return source->Position() > 0; }));
    writer.Stop(false);
    EXPECT_FALSE(writer.Busy());
    EXPECT_FALSE(source->Busy());
    PumpFor(std::chrono::milliseconds(50));
    for (const std::string& event : recorder.events) EXPECT_EQ(event[0], 'P') << event;
  }
  const std::string file = ReadFile(dir / "KelvoTMP.wav");
  const WavInfo wav = ParseWav(file);
  ASSERT_TRUE(wav.valid);
  EXPECT_EQ(wav.riffSize, file.size() - 8);
  EXPECT_EQ(wav.dataOffset + wav.dataSize, file.size());
  ASSERT_LE(wav.data.size(), pcm.size());
  EXPECT_TRUE(wav.data == pcm.substr(0, wav.data.size()));
}

INSTANTIATE_TEST_SUITE_P(Codecs, StopMidFile, kAllCodecs, CodecName);

}  // namespace
}  // namespace kelvo::test
