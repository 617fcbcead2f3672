// Appending to an existing WAV file.
#include <gtest/gtest.h>

#include <string>

#include "audio/wave_out.h"
#include "le_bytes.h"
#include "support/temp_dir.h"
#include "synthetic_source.h"

namespace kelvo::test {
namespace {

using Events = std::vector<std::string>;

// The tests share one writer in append mode on album.wav, and runs_ counts the finished runs.
class WaveOutAppendTest : public ::testing::Test {
 protected:
  void Run(TAuInput& source) {
    writer_.SetInput(&source);
    writer_.Run();
    // WaitForDones takes the total number of Done events expected so far, hence the pre-increment.
    ASSERT_TRUE(events_.WaitForDones(++runs_));
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& event : events_.events) {
      // An error event is "E:" followed by its text, and rfind at position 0 tests only that
      // prefix.
      if (event.rfind("E:", 0) == 0) errors.push_back(event.substr(2));
    }
    return errors;
  }

  TempDir dir_;
  std::string path_ = dir_ / "album.wav";
  TWaveOut writer_;
  EventRecorder events_{writer_};
  int runs_ = 0;

  void SetUp() override {
    writer_.SetFileName(path_);
    writer_.SetFileMode(TFileOutputMode::foAppend);
  }
};

TEST_F(WaveOutAppendTest, SamplesGoAfterTheExistingOnesAndTheSizesFollow) {
  // A missing file is created with a full header.
  SyntheticSource first(8000, 8000);
  Run(first);
  // A missing file gets the 44-byte header followed by the 8000 sample bytes.
  ASSERT_EQ(ReadFile(path_).size(), 44u + 8000);
  SyntheticSource second(6000, 6000);
  Run(second);
  const std::string file = ReadFile(path_);
  ASSERT_EQ(file.size(), 44u + 14000);
  // Byte 40 holds the data size and byte 4 the RIFF size, which is the data size plus 36 for the
  // rest of the header: 14000 + 36.
  EXPECT_EQ(Le32(file, 40), 14000u);
  EXPECT_EQ(Le32(file, 4), 14000u + 36);
  // Both sources give the pattern from offset 0, so the file holds it twice in a row.
  EXPECT_TRUE(file.substr(44, 8000) == Pattern(0, 8000));
  EXPECT_TRUE(file.substr(44 + 8000) == Pattern(0, 6000));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(WaveOutAppendTest, ChunksBeforeTheDataAreWalkedOver) {
  // Lower-case tags, an odd-sized chunk with its pad byte, a "LIST" chunk.
  const std::string fmt = std::string("\x01\x00\x02\x00\x44\xAC\x00\x00\x10\xB1\x02\x00\x04\x00\x10\x00", 16);
  // The junk chunk's size is 3, so its data takes 4 bytes with the pad byte, and the walk must
  // skip that pad to reach "FMT ".
  const std::string header = "riff" + Le32Bytes(0) + "wave" + "junk" + Le32Bytes(3) + std::string("abc\0", 4) + "FMT " +
                             Le32Bytes(16) + fmt + "LIST" + Le32Bytes(4) + "INFO" + "data" + Le32Bytes(400);
  dir_.Write("album.wav", header + std::string(400, '\x11'));
  SyntheticSource source(1000, 1000);
  Run(source);
  const std::string file = ReadFile(path_);
  ASSERT_EQ(file.size(), header.size() + 1400);
  // The data size sits in the header's last four bytes: 400 existing bytes plus 1000 appended.
  EXPECT_EQ(Le32(file, header.size() - 4), 1400u);
  // The RIFF size is the file length minus the 8 bytes of "riff" and the size field itself.
  EXPECT_EQ(Le32(file, 4), file.size() - 8);
  EXPECT_TRUE(file.substr(header.size() + 400) == Pattern(0, 1000));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(WaveOutAppendTest, RefusalsLeaveTheFileAsItWas) {
  struct Case {
    const char* name;
    std::string existing;
    uint32_t channels, bits;
    std::string error;
  };
  // This is a minimal file in the default format with 4 data bytes, "abcd", so its RIFF size is 36
  // + 4.
  const std::string cd = "RIFF" + Le32Bytes(36 + 4) + "WAVEfmt " + Le32Bytes(16) +
                         std::string("\x01\x00\x02\x00\x44\xAC\x00\x00\x10\xB1\x02\x00\x04\x00\x10\x00", 16) + "data" +
                         Le32Bytes(4) + "abcd";
  std::string extensible = cd;
  // Bytes 20–21 are the format tag, and 0xFFFE marks the file as WAVE_FORMAT_EXTENSIBLE, which
  // append refuses.
  extensible[20] = '\xFE';
  extensible[21] = '\xFF';
  // A different channel count or width gives one text, and a file the reader cannot use gives the
  // other; cd.substr(0, 36) ends just before "data".
  const Case cases[] = {
      {"other format", cd, 1, 16, "Cannot append data in different audio format."},
      {"other width", cd, 2, 8, "Cannot append data in different audio format."},
      {"not a wave file", "just some text, long enough to be scanned", 2, 16, "Cannot append data to this .wav file."},
      {"extensible file", extensible, 2, 16, "Cannot append data to this .wav file."},
      {"no data chunk", cd.substr(0, 36), 2, 16, "Cannot append data to this .wav file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("album.wav", c.existing);
    SyntheticSource source(1000, 1000, c.channels, c.bits);
    // Events and the run count are reset for each case, so Errors sees only this run and
    // WaitForDones(1) waits for its own Done.
    events_.events.clear();
    runs_ = 0;
    Run(source);
    EXPECT_EQ(Errors(), (std::vector<std::string>{c.error}));
    EXPECT_EQ(ReadFile(path_), c.existing);
    EXPECT_FALSE(source.Busy());
  }
}

TEST_F(WaveOutAppendTest, AdpcmFileGetsMoreBlocksAndItsCounts) {
  writer_.SetFileMode(TFileOutputMode::foRewrite);
  writer_.SetWavType(TWavType::wtDVIADPCM);
  // 2020 bytes are 505 stereo 16-bit frames of 4 bytes each, which is one ADPCM block of 512
  // bytes.
  SyntheticSource first(2020 * 3, 2020 * 3);  // three blocks of 505 stereo frames
  Run(first);
  std::string file = ReadFile(path_);
  // Three blocks' worth of frames gives four blocks, as 1515/505 + 1 = 4, while the count at byte
  // 48 stays 3 × 505.
  ASSERT_EQ(file.size(), 60u + 4 * 512);
  EXPECT_EQ(Le32(file, 48), 3u * 505);

  writer_.SetFileMode(TFileOutputMode::foAppend);
  writer_.SetWavType(TWavType::wtPCM);  // the file's own kind wins
  SyntheticSource second(2020, 2020);
  Run(second);
  file = ReadFile(path_);
  // Appending one more block's worth gives six blocks; byte 56 holds their data size, and the
  // count at byte 48 becomes 6 × 505.
  ASSERT_EQ(file.size(), 60u + 6 * 512);
  EXPECT_EQ(Le32(file, 56), 6u * 512);
  EXPECT_EQ(Le32(file, 48), 6u * 505);
  EXPECT_EQ(Le32(file, 4), file.size() - 8);
  // After appending, the writer's type follows the file's kind, ADPCM, not the PCM that was set.
  EXPECT_EQ(writer_.WavType(), TWavType::wtDVIADPCM);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace kelvo::test
