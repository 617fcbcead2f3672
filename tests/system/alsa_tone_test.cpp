// The tones when a batch is done: the samples, and the quiet failure without
// a sound device.
#include "system/alsa_tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kelvo {
namespace {

// Sign changes of the signal: two per period of a sine.
int ZeroCrossings(const std::vector<int16_t>& samples) {
  int crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i) crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  return crossings;
}

TEST(ToneSamples, PitchAndLengthOfTheThreeBeeps) {
  const std::pair<int, int> beeps[] = {{1000, 200}, {1500, 200}, {2000, 300}};
  for (auto [hz, ms] : beeps) {
    SCOPED_TRACE(std::to_string(hz) + " Hz, " + std::to_string(ms) + " ms");
    std::vector<int16_t> samples = ToneSamples(hz, ms, 48000);
    EXPECT_EQ(samples.size(), size_t(48 * ms));
    EXPECT_NEAR(ZeroCrossings(samples), 2.0 * hz * ms / 1000, 2);
    auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_GT(*high, 10000);  // audible,
    EXPECT_LT(*low, -10000);
    EXPECT_EQ(samples.front(), 0);  // and fading in and out
    EXPECT_EQ(samples.back(), 0);
  }
}

TEST(ToneSamples, NothingForSenselessArguments) {
  EXPECT_TRUE(ToneSamples(0, 200).empty());
  EXPECT_TRUE(ToneSamples(1000, 0).empty());
  EXPECT_TRUE(ToneSamples(-5, 100).empty());
  EXPECT_EQ(ToneSamples(1000, 1).size(), 48u);
}

// A device name that exists nowhere stands for a machine without sound, so
// the test means the same on machines that have a sound card.
TEST(PlayTone, MissingDeviceFailsQuietly) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PlayTone(1000, 200, "kelvo_no_such_device"));
  EXPECT_FALSE(PlayTone(1500, 200, "hw:97,0"));
  EXPECT_FALSE(PlayTone(0, 200));  // nothing to play, nothing opened
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace kelvo
