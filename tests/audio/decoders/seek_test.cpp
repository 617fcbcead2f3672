// A run that starts at a sample frame other than the first: the decoders'
// seeking, through the whole engine.
#include <gtest/gtest.h>

#include "codecs.h"
#include "decoder_run.h"

namespace kelvo::test {
namespace {

class DecoderSeek : public ::testing::TestWithParam<Codec> {};

TEST_P(DecoderSeek, RunFromAStartToAnEndSample) {
  if (GetParam() == Codec::kMac) SKIP_WITHOUT_JMAC();
  TempDir dir;
  const std::string pcm = SynthesisePcm(kCd, 3 * 44100);
  const std::string image = Info(GetParam()).encode(dir, "image", pcm);
  std::unique_ptr<TAuFileIn> source = Info(GetParam()).makeSource();
  source->SetFileName(image);
  // Inside a frame (or block) of each codec, to the last frame but one.
  for (int64_t first : {int64_t{1}, int64_t{12345}, int64_t{2 * 44100 + 7}}) {
    SCOPED_TRACE(first);
    const int64_t last = 3 * 44100 - 2;
    source->SetStartSample(first);
    source->SetEndSample(last);
    ExpectWav(Unpack(*source, dir / "KelvoTMP.wav"), kCd, pcm.substr(first * 4, (last - first + 1) * 4));
    // The run put the range back to the whole file.
    EXPECT_EQ(source->StartSample(), 0);
  }
  ExpectWav(Unpack(*source, dir / "KelvoTMP.wav"), kCd, pcm);
}

INSTANTIATE_TEST_SUITE_P(Codecs, DecoderSeek, kAllCodecs, CodecName);

}  // namespace
}  // namespace kelvo::test
