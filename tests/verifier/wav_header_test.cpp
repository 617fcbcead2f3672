/*
 * Feeds WAV files built in memory by WavBytes to ReadWavHeader. One test checks the data offset
 * and size for the plain, extensible and extra-chunk layouts; the other checks that each malformed
 * or non-CD file is refused with a message naming the fault.
 */
#include "wav_header.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fixtures.h"
#include "input_error.h"

namespace kelvo::arcue {
namespace {

using test::WavBytes;
using test::WavOptions;

WavData Read(const std::string& file) {
  // Serves the string the way a file read would: 0 at or past the end, and a short count when a
  // read runs over the end.
  ReadAt read = [&](uint64_t offset, void* buffer, size_t size) -> size_t {
    if (offset >= file.size()) return 0;
    size_t n = std::min<size_t>(size, file.size() - offset);
    std::memcpy(buffer, file.data() + offset, n);
    return n;
  };
  return ReadWavHeader(read, file.size());
}

// A file that is wrongly accepted yields "(accepted)", so the failed search below prints something
// readable instead of nothing.
std::string ErrorOf(const std::string& file) {
  try {
    Read(file);
  } catch (const InputError& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(WavHeader, FindsTheDataOfEveryCdAudioForm) {
  test::Words words = test::Noise(1000, 1);
  WavOptions plain;
  WavOptions extensible;
  extensible.extensible = true;
  WavOptions chunks;
  chunks.extraChunks = true;
  struct Case {
    WavOptions options;
    uint64_t offset;
  } cases[] = {{plain, 44}, {extensible, 68}, {chunks, 58}};
  for (const Case& c : cases) {
    WavData data = Read(WavBytes(words, c.options));
    EXPECT_EQ(data.offset, c.offset);
    // 1000 noise words are 1000 stereo samples of 4 bytes each, so every layout has 4000 bytes of
    // data whatever its offset.
    EXPECT_EQ(data.bytes, 4000u);
  }
}

TEST(WavHeader, SaysWhatIsWrongWithOtherFiles) {
  test::Words words = test::Noise(100, 2);
  std::string good = WavBytes(words);
  WavOptions mono;
  mono.channels = 1;
  WavOptions deep;
  deep.bits = 24;
  WavOptions fast;
  fast.rate = 48000;
  std::string floatFormat = WavBytes(words, WavOptions{true, false, 2, 44100, 16});
  floatFormat[44] = 3;  // the sub-format of IEEE float
  std::string adpcm = good;
  // Byte 20 is the format tag in the 44-byte layout, which the error message then reports as
  // "format tag 17".
  adpcm[20] = 17;
  std::string odd = good;
  // Bytes 40 and 41 are the low half of the little-endian data size; 100 words give 400, and 399
  // is not a multiple of 4 bytes per stereo sample.
  odd[40] = static_cast<char>(399 & 0xFF);
  odd[41] = static_cast<char>(399 >> 8);

  struct Case {
    std::string file;
    const char* message;
  } cases[] = {
      {"", "not a RIFF/WAVE"},
      {std::string("RIFF\0\0\0\0AVI LIST", 16), "not a RIFF/WAVE"},
      {good.substr(0, 12), "no format chunk"},
      {good.substr(0, 30), "format chunk is truncated"},
      {good.substr(0, 36), "no data chunk"},
      {good.substr(0, good.size() - 1), "data chunk is truncated"},
      {WavBytes(words, mono), "1 channel(s)"},
      {WavBytes(words, deep), "24-bit"},
      {WavBytes(words, fast), "48000 Hz"},
      {floatFormat, "sub-format is not PCM"},
      {adpcm, "format tag 17"},
      {odd, "not a whole number of stereo samples"},
  };
  for (const Case& c : cases) {
    // The message is printed as well when it lacks the expected text, so a failure shows what was
    // actually said.
    EXPECT_NE(ErrorOf(c.file).find(c.message), std::string::npos) << ErrorOf(c.file);
  }
}

}  // namespace
}  // namespace kelvo::arcue
