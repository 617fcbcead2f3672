// The WAV writer's files, byte for byte.
#include "audio/wave_out.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "le_bytes.h"
#include "platform/paths.h"
#include "support/capabilities.h"
#include "support/temp_dir.h"
#include "synthetic_source.h"

namespace kelvo::test {
namespace {

// The 44-byte header of a 16-bit stereo 44.1 kHz file with s bytes of samples.
std::string Cd16Header(uint32_t s) {
  return "RIFF" + Le32Bytes(s + 36) + "WAVEfmt " + std::string("\x10\x00\x00\x00\x01\x00\x02\x00", 8) +
         std::string("\x44\xAC\x00\x00\x10\xB1\x02\x00\x04\x00\x10\x00", 12) + "data" + Le32Bytes(s);
}

class WaveOutTest : public ::testing::Test {
 protected:
  // Runs the writer once on the source and returns the file.
  std::string RunOnce(TAuInput& source) {
    writer_.SetInput(&source);
    writer_.Run();
    EXPECT_TRUE(events_.WaitForDones(++runs_));
    return ReadFile(path_);
  }

  TempDir dir_;
  std::string path_ = dir_ / "KelvoTMP.wav";
  TWaveOut writer_;
  EventRecorder events_{writer_};
  int runs_ = 0;

  void SetUp() override { writer_.SetFileName(path_); }
};

TEST_F(WaveOutTest, CdSourceGivesThePlainHeaderAndTheSamples) {
  const int64_t s = 100000;
  SyntheticSource source(s, s);
  std::string file = RunOnce(source);
  ASSERT_EQ(file.size(), 44u + s);
  EXPECT_EQ(file.substr(0, 44), Cd16Header(s));
  EXPECT_TRUE(file.substr(44) == Pattern(0, s));
  EXPECT_EQ(events_.Count("E:"), 0);
}

// A source that ends before the size it announced: the file holds what it
// delivered, never zeros in place of the rest, and the run fails with the
// counts in sample frames of 4 bytes.
TEST_F(WaveOutTest, ShortSourceFailsAndTheFileKeepsItsRealLength) {
  SyntheticSource source(40000, 30000);
  std::string file = RunOnce(source);
  ASSERT_EQ(file.size(), 44u + 30000);
  EXPECT_EQ(file.substr(0, 44), Cd16Header(30000));
  EXPECT_TRUE(file.substr(44) == Pattern(0, 30000));
  EXPECT_EQ(events_.Count("E:The audio ends after 7500 of the 10000 samples its header announces"), 1);
  EXPECT_EQ(events_.events.back(), "D");
}

TEST_F(WaveOutTest, LongSourceIsCutAtItsSize) {
  SyntheticSource source(10000, 50000);
  std::string file = RunOnce(source);
  ASSERT_EQ(file.size(), 44u + 10000);
  EXPECT_TRUE(file.substr(44) == Pattern(0, 10000));
}

TEST_F(WaveOutTest, UnknownSizeIsFixedFromTheFileLength) {
  SyntheticSource source(-1, 30000);
  std::string file = RunOnce(source);
  ASSERT_EQ(file.size(), 44u + 30000);
  EXPECT_EQ(Le32(file, 40), 30000u);
  EXPECT_EQ(Le32(file, 4), 30000u + 36);
  EXPECT_EQ(events_.events.front(), "P-1");
}

TEST_F(WaveOutTest, ItsOwnEarlierFileIsReplacedByANewOne) {
  SyntheticSource first(200000, 200000);
  const std::string earlier = RunOnce(first);
  // A second name of the earlier file keeps it whole: the next run makes a
  // new file instead of writing into it.
  const std::string kept = dir_ / "kept.wav";
  ASSERT_EQ(::link(path_.c_str(), kept.c_str()), 0);
  SyntheticSource second(1000, 1000);
  EXPECT_EQ(RunOnce(second).size(), 44u + 1000);
  EXPECT_TRUE(ReadFile(kept) == earlier);
}

TEST_F(WaveOutTest, DeepSourceSwitchesToTheExtensibleHeaderForGood) {
  SyntheticSource deep(6000, 6000, 2, 24, 96000);
  std::string file = RunOnce(deep);
  ASSERT_EQ(file.size(), 68u + 6000);
  const std::string expected =
      "RIFF" + Le32Bytes(6000 + 60) + "WAVEfmt " + Le32Bytes(40) + std::string("\xFE\xFF\x02\x00", 4) +
      Le32Bytes(96000) + Le32Bytes(96000 * 6) + std::string("\x06\x00\x18\x00\x16\x00\x18\x00", 8) + Le32Bytes(0x3) +
      std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16) + "data" + Le32Bytes(6000);
  EXPECT_EQ(file.substr(0, 68), expected);
  EXPECT_EQ(writer_.WavType(), TWavType::wtExtPCM);

  // The next run of the same writer keeps the extensible header, also for a
  // CD source; setting the type back through the property has no effect on
  // the switch that was made, nor does asking for the extensible type.
  writer_.SetWavType(TWavType::wtExtPCM);
  SyntheticSource cd(4000, 4000);
  file = RunOnce(cd);
  ASSERT_EQ(file.size(), 68u + 4000);
  EXPECT_EQ(file.substr(20, 2), std::string("\xFE\xFF", 2));
  EXPECT_EQ(Le32(file, 40), 0x3u);
  EXPECT_EQ(Le32(file, 64), 4000u);
}

TEST_F(WaveOutTest, ChannelMasks) {
  struct Case {
    uint32_t channels;
    uint32_t mask;
  };
  for (Case c : {Case{1, 0x1}, Case{2, 0x3}, Case{6, 0x3F}, Case{8, 0xFF}}) {
    SCOPED_TRACE(c.channels);
    SyntheticSource source(c.channels * 3 * 100, c.channels * 3 * 100, c.channels, 24);
    std::string file = RunOnce(source);
    EXPECT_EQ(Le32(file, 40), c.mask);
    EXPECT_EQ(file.substr(22, 2), std::string(1, static_cast<char>(c.channels)) + '\0');
  }
}

TEST_F(WaveOutTest, NonMsHeadersKeepThePlainHeaderForAnyFormat) {
  writer_.SetCreateNonMsHeaders(true);
  SyntheticSource source(6 * 3 * 100, 6 * 3 * 100, 6, 24, 48000);
  std::string file = RunOnce(source);
  ASSERT_EQ(file.size(), 44u + 1800);
  EXPECT_EQ(file.substr(20, 4), std::string("\x01\x00\x06\x00", 4));
  EXPECT_EQ(Le32(file, 28), 48000u * 18);
  EXPECT_EQ(file.substr(32, 4), std::string("\x12\x00\x18\x00", 4));
  EXPECT_EQ(writer_.WavType(), TWavType::wtPCM);
}

TEST_F(WaveOutTest, PropertySettersTakeOnlyWhatTheWriterHandles) {
  struct Case {
    TWavType type;
    TWavType result;
  };
  for (Case c : {Case{TWavType::wtDVIADPCM, TWavType::wtDVIADPCM}, Case{TWavType::wtExtPCM, TWavType::wtDVIADPCM},
                 Case{TWavType::wtMSADPCM, TWavType::wtDVIADPCM}, Case{TWavType::wtPCM, TWavType::wtPCM}}) {
    writer_.SetWavType(c.type);
    EXPECT_EQ(writer_.WavType(), c.result);
  }
  for (uint16_t size : {0, 510}) {
    writer_.SetBlockSize(size);
    EXPECT_EQ(writer_.BlockSize(), 512);
  }
  writer_.SetBlockSize(1024);
  EXPECT_EQ(writer_.BlockSize(), 1024);
}

TEST_F(WaveOutTest, StopLeavesTheSamplesSoFarWithMatchingSizes) {
  SyntheticSource source(1000000, 1000000);
  source.blocksAllowed = 3;
  source.releaseWhen = [&] { return writer_.StopIssued(); };
  writer_.SetInput(&source);
  writer_.Run();
  ASSERT_TRUE(source.WaitUntilWaiting());
  writer_.Stop(true);
  ASSERT_TRUE(events_.WaitForDones(1));
  std::string file = ReadFile(path_);
  // Three blocks, and the one that was waiting when the stop came.
  ASSERT_EQ(file.size(), 44u + 4 * 4096);
  EXPECT_EQ(Le32(file, 40), 4u * 4096);
  EXPECT_EQ(Le32(file, 4), 4u * 4096 + 36);
  EXPECT_TRUE(file.substr(44) == Pattern(0, 4 * 4096));
  EXPECT_FALSE(writer_.StopIssued());
}

TEST_F(WaveOutTest, StopWhileIdleMakesTheNextRunKeepItsRealLength) {
  writer_.Stop(true);
  SyntheticSource source(40000, 30000);
  std::string file = RunOnce(source);
  ASSERT_EQ(file.size(), 44u + 30000);
  EXPECT_EQ(Le32(file, 40), 30000u);
  EXPECT_FALSE(writer_.StopIssued());
}

TEST_F(WaveOutTest, ReadOnlyFolderFailsWithTheSystemsText) {
  std::string folder = dir_.MakeDir("locked");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // Without the rights that let root write anywhere; the worker thread is
  // created (and inherits them) with the writer.
  DroppedCapabilities unprivileged({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER});
  TWaveOut locked;
  EventRecorder lockedEvents(locked);
  locked.SetFileName(folder + "/KelvoTMP.wav");
  SyntheticSource source(1000, 1000);
  locked.SetInput(&source);
  locked.Run();
  ASSERT_TRUE(lockedEvents.WaitForDones(1));
  EXPECT_EQ(lockedEvents.events, (std::vector<std::string>{std::string("E:") + std::strerror(EACCES), "D"}));
  EXPECT_FALSE(source.Busy());
}

TEST_F(WaveOutTest, SourceThatCannotStartLeavesTheNewFileEmpty) {
  // The file was created before the source failed; without a header no
  // byte goes into it.
  SyntheticSource source(5000, 5000);
  source.openError = "The decoder library is missing";
  std::string file = RunOnce(source);
  EXPECT_EQ(events_.events, (std::vector<std::string>{"E:The decoder library is missing", "D"}));
  EXPECT_EQ(file, "");
  EXPECT_TRUE(FileExists(path_));
}

TEST_F(WaveOutTest, MissingFileNameFails) {
  writer_.SetFileName("");
  SyntheticSource source(1000, 1000);
  RunOnce(source);
  EXPECT_EQ(events_.events, (std::vector<std::string>{"E:File name is not assigned.", "D"}));
}

}  // namespace
}  // namespace kelvo::test
