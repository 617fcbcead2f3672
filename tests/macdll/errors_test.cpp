// Bad input: every file that cannot be decoded gets its error code, and
// nothing crashes, hangs or writes to stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "mac_library.h"
#include "stderr_capture.h"
#include "support/ape_fixture.h"

namespace kelvo::test {
namespace {

constexpr int64_t kFrameBlocks = 73728;  // blocks per frame of the encoder's files
// PCM bytes per frame for 16-bit stereo, the only format the data tests use: 73728 × 4 = 294912.
constexpr size_t kFrameBytes = kFrameBlocks * 4;

// Places in the header of a file the encoder writes (format 3.99): a 52-byte
// descriptor, the 24-byte header, then the seek table of frame positions.
constexpr size_t kTotalFramesAt = 64;
constexpr size_t kBitsAt = 68;
constexpr size_t kChannelsAt = 70;
constexpr size_t kSampleRateAt = 72;
// The seek table follows the 24-byte header that starts at 52 (52 + 24 = 76), with one four-byte
// little-endian position per frame.
constexpr size_t kSeekTableAt = 76;

// Writes the low `size` bytes of value, least significant first; the caller keeps at + size within
// bytes, and sizes 2 and 4 match the fields patched below.
void PutLe(std::string& bytes, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// Where a frame starts: its entry of the seek table.
uint32_t FramePosition(const std::string& ape, int frame) {
  uint32_t position = 0;
  // Takes the four bytes from the highest down, shifting each in, so the little-endian entry
  // becomes its value; frame 0's entry sits at kSeekTableAt.
  for (int i = 3; i >= 0; --i)
    position = (position << 8) | static_cast<uint8_t>(ape[kSeekTableAt + 4 * static_cast<size_t>(frame) + i]);
  return position;
}

// Creates a decompressor for the file and expects it to fail with the code,
// quietly.
void ExpectCreateFails(const std::string& path, int32_t code) {
  // The capture starts before create, so anything the library prints while failing is caught.
  StderrCapture stderrCapture;
  Decompressor mac(path);
  EXPECT_EQ(mac.Handle(), nullptr);
  EXPECT_EQ(mac.Error(), code);
  EXPECT_EQ(stderrCapture.Finish(), "");
}

TEST(CreateErrors, FilesThatAreNotMonkeysAudio) {
  TempDir dir;
  std::string random(5000, '\0');
  uint32_t noise = 7;
  // A fixed seed and a linear congruential step give the same 5000 bytes on every run; each byte
  // is the top 8 bits of the state.
  for (char& byte : random) byte = static_cast<char>((noise = noise * 1664525u + 1013904223u) >> 24);
  std::string fifo = dir / "fifo.ape";
  // Opening a FIFO that has no writer blocks for reading, so this case checks that create returns
  // its error instead of waiting.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const PcmFormat wavFormat{16, 2, 44100};
  struct Case {
    const char* name;
    std::string path;
    int32_t code;
  } cases[] = {
      {"missing", dir / "missing.ape", MAC_ERROR_INVALID_INPUT_FILE},
      {"in a missing folder", dir / "none/x.ape", MAC_ERROR_INVALID_INPUT_FILE},
      {"a folder", dir.MakeDir("folder.ape"), MAC_ERROR_INVALID_INPUT_FILE},
      {"a FIFO (must not block)", fifo, MAC_ERROR_INVALID_INPUT_FILE},
      {"empty", dir.Write("empty.ape", ""), MAC_ERROR_UNSUPPORTED_FILE_TYPE},
      {"a WAV file", dir.Write("wave.ape", WavFile(wavFormat, SynthesisePcm(wavFormat, 4410))),
       MAC_ERROR_UNSUPPORTED_FILE_TYPE},
      {"random bytes", dir.Write("random.ape", random), MAC_ERROR_UNSUPPORTED_FILE_TYPE},
      {"only the signature", dir.Write("mac.ape", "MAC "), MAC_ERROR_INPUT_FILE_TOO_SMALL},
      {"the signature after an ID3v2 tag, then nothing",
       dir.Write("id3.ape", std::string("ID3\x04\0\0\0\0\0\x05", 10) + "12345MAC "), MAC_ERROR_INPUT_FILE_TOO_SMALL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectCreateFails(c.path, c.code);
  }
}

TEST(CreateErrors, DamagedHeaders) {
  SKIP_WITHOUT_JMAC();
  TempDir dir;
  // Three full frames, so the seek table holds entries for frames 0 to 2 and FramePosition(good,
  // 1) points inside the file.
  ApeFixture ape = MakeApe(dir, "good.ape", {16, 2, 44100}, 3 * kFrameBlocks);
  const std::string good = ReadFile(ape.path);
  // Each damaged case is a copy of the good file with one field overwritten.
  auto with = [&](size_t at, uint32_t value, int size) {
    std::string bytes = good;
    PutLe(bytes, at, value, size);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    int32_t code;
  } cases[] = {
      {"cut inside the header", good.substr(0, 60), MAC_ERROR_INPUT_FILE_TOO_SMALL},
      {"cut inside the seek table", good.substr(0, kSeekTableAt + 6), MAC_ERROR_INPUT_FILE_TOO_SMALL},
      {"cut after the first frame", good.substr(0, FramePosition(good, 1) + 100), MAC_ERROR_INPUT_FILE_TOO_SMALL},
      {"no frames", with(kTotalFramesAt, 0, 4), MAC_ERROR_INVALID_INPUT_FILE},
      {"a billion frames", with(kTotalFramesAt, 1000000000, 4), MAC_ERROR_INVALID_INPUT_FILE},
      {"12 bits", with(kBitsAt, 12, 2), MAC_ERROR_UNSUPPORTED_BIT_DEPTH},
      {"no channels", with(kChannelsAt, 0, 2), MAC_ERROR_UNSUPPORTED_CHANNEL_COUNT},
      {"6 channels", with(kChannelsAt, 6, 2), MAC_ERROR_UNSUPPORTED_CHANNEL_COUNT},
      {"sample rate 0", with(kSampleRateAt, 0, 4), MAC_ERROR_UNSUPPORTED_SAMPLE_RATE},
      {"format version 9999", with(4, 9999, 2), MAC_ERROR_UNSUPPORTED_FILE_TYPE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same bad.ape; the Decompressor inside ExpectCreateFails is
    // destroyed before the next write.
    ExpectCreateFails(dir.Write("bad.ape", c.bytes), c.code);
  }
}

class DataErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_JMAC();
    // 500 blocks short of three frames: frames 0 and 1 are full, and frame 2 holds 73728 − 500 =
    // 73228 blocks.
    ape_ = MakeApe(dir_, "good.ape", {16, 2, 44100}, 3 * kFrameBlocks - 500);
    good_ = ReadFile(ape_.path);
  }

  TempDir dir_;
  ApeFixture ape_;
  std::string good_;
};

// Every frame carries a checksum: a damaged frame ends the data with an error
// after the frames before it, and none of its samples come out.
TEST_F(DataErrors, ADamagedFrameEndsTheDataAfterTheGoodFrames) {
  std::string bytes = good_;
  // A byte halfway between the starts of frames 1 and 2 lies inside frame 1, so frame 0's 294912
  // bytes are all that should come out.
  size_t middle = (FramePosition(good_, 1) + FramePosition(good_, 2)) / 2;
  bytes[middle] = static_cast<char>(bytes[middle] ^ 0x10);  // one bit
  std::string path = dir_.Write("damaged.ape", bytes);

  StderrCapture stderrCapture;
  Decompressor mac(path);
  ASSERT_EQ(mac.Error(), 0);
  int32_t result = -1;
  std::string pcm = mac.ReadToEnd(&result);
  EXPECT_EQ(result, MAC_ERROR_DECOMPRESSING_FRAME);
  EXPECT_EQ(PcmDifference(pcm, ape_.pcm.substr(0, kFrameBytes)), "");
  // Fewer bytes than the header's PCM total shows the damage cut the data short rather than going
  // unnoticed.
  EXPECT_LT(static_cast<int64_t>(pcm.size()), mac.Info(MAC_INFO_PCM_BYTES));
  // The error stays until a seek.
  EXPECT_EQ(mac.GetData(10, &result).size(), 0u);
  EXPECT_EQ(result, MAC_ERROR_DECOMPRESSING_FRAME);

  // The frame after the damaged one decodes.
  ASSERT_EQ(Mac().seek(mac.Handle(), 2 * kFrameBlocks), 0);
  EXPECT_EQ(PcmDifference(mac.ReadToEnd(&result), ape_.pcm.substr(2 * kFrameBytes)), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(stderrCapture.Finish(), "");
}

TEST_F(DataErrors, AnImageCutInsideItsLastFrameEndsWithAnError) {
  // Dropping the last 3000 bytes damages only the final partial frame, so frames 0 and 1 come out
  // whole before the error.
  std::string path = dir_.Write("cut.ape", good_.substr(0, good_.size() - 3000));
  StderrCapture stderrCapture;
  Decompressor mac(path);
  ASSERT_EQ(mac.Error(), 0);
  int32_t result = 0;
  std::string pcm = mac.ReadToEnd(&result);
  EXPECT_EQ(result, MAC_ERROR_DECOMPRESSING_FRAME);
  EXPECT_EQ(PcmDifference(pcm, ape_.pcm.substr(0, 2 * kFrameBytes)), "");
  EXPECT_EQ(stderrCapture.Finish(), "");
}

TEST_F(DataErrors, WrongArgumentsAreRefused) {
  Decompressor mac(ape_.path);
  ASSERT_EQ(mac.Error(), 0);
  char buffer[64];
  int32_t retrieved = -1;
  // A null handle is refused, and retrieved is still set to 0 rather than left at −1.
  EXPECT_EQ(Mac().getData(nullptr, buffer, 4, &retrieved), MAC_ERROR_INVALID_FUNCTION_PARAMETER);
  EXPECT_EQ(retrieved, 0);
  EXPECT_EQ(Mac().getData(mac.Handle(), nullptr, 4, &retrieved), MAC_ERROR_INVALID_FUNCTION_PARAMETER);
  EXPECT_EQ(Mac().getData(mac.Handle(), buffer, -1, &retrieved), MAC_ERROR_INVALID_FUNCTION_PARAMETER);
  // Four blocks are read here without being reported, which is why the final comparison skips 4 ×
  // 4 = 16 bytes.
  EXPECT_EQ(Mac().getData(mac.Handle(), buffer, 4, nullptr), 0);  // the count has nowhere to go
  EXPECT_EQ(Mac().seek(nullptr, 0), MAC_ERROR_INVALID_FUNCTION_PARAMETER);
  // getInfo on a null handle answers 0 instead of failing, and destroy of null just returns.
  EXPECT_EQ(Mac().getInfo(nullptr, MAC_INFO_SAMPLE_RATE, 0, 0), 0);
  Mac().destroy(nullptr);
  // Nothing was lost by the refused calls but the four blocks read.
  EXPECT_EQ(PcmDifference(mac.ReadToEnd(), ape_.pcm.substr(16)), "");
}

TEST(CreateArguments, NamesThatCannotBeAFile) {
  int32_t error = -1;
  EXPECT_EQ(Mac().create(nullptr, &error), nullptr);
  EXPECT_EQ(error, MAC_ERROR_INVALID_FUNCTION_PARAMETER);
  // Lone surrogates have no UTF-8 form, so these names, like the empty one, cannot become a path
  // and are refused as invalid input files.
  const char16_t unpairedHigh[] = {u'a', 0xd800, u'.', u'a', u'p', u'e', 0};
  const char16_t unpairedLow[] = {0xdc00, u'.', u'a', u'p', u'e', 0};
  for (const char16_t* name : {u"", unpairedHigh, unpairedLow}) {
    error = -1;
    EXPECT_EQ(Mac().create(name, &error), nullptr);
    EXPECT_EQ(error, MAC_ERROR_INVALID_INPUT_FILE);
  }
  // With a null error pointer, create still fails on the missing file and writes no code anywhere.
  EXPECT_EQ(Mac().create(u"/no/such/file.ape", nullptr), nullptr);
}

}  // namespace
}  // namespace kelvo::test
