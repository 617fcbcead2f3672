// The reading protocol of the sources and the file source's opening rules.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "audio/au_exception.h"
#include "synthetic_source.h"

namespace kelvo::test {
namespace {

// Reads the source to its end through ReadData; returns what it delivered.
std::string ReadAll(TAuInput& source, uint32_t request = 10000) {
  // Each ReadData call takes the request in bytes. Through the same references it returns a
  // pointer into the source's data and the count delivered.
  std::string all;
  for (;;) {
    const uint8_t* buffer = nullptr;
    uint32_t bytes = request;
    source.ReadData(buffer, bytes);
    // A zero count marks the end of the stream and must come with a null buffer.
    if (bytes == 0) {
      EXPECT_EQ(buffer, nullptr);
      return all;
    }
    EXPECT_LE(bytes, request);
    all.append(reinterpret_cast<const char*>(buffer), bytes);
  }
}

TEST(AuInput, DeliversUpToItsSizeAndNoMore) {
  struct Case {
    const char* name;
    int64_t size, delivered, expected;
  };
  // Each case gives the size the source claims (-1 for unknown) and the bytes its decoder really
  // delivers. With a known size the reader gets the smaller of the two; with -1 it gets
  // everything.
  for (Case c :
       {Case{"exact", 30000, 30000, 30000}, Case{"too long, cut at the size", 30000, 50000, 30000},
        Case{"too short, ends when the decoder does", 30000, 12000, 12000}, Case{"unknown size", -1, 25000, 25000}}) {
    SCOPED_TRACE(c.name);
    SyntheticSource source(c.size, c.delivered);
    source.BeginRead();
    EXPECT_TRUE(source.Busy());
    // The default format has 4-byte frames, as the CD-audio arithmetic in DurationAndSampleCount
    // also assumes.
    EXPECT_EQ(source.FrameSize(), 4);
    EXPECT_TRUE(ReadAll(source) == Pattern(0, c.expected));
    EXPECT_EQ(source.Position(), c.expected);
    EXPECT_TRUE(source.EndOfStream());
    // At the end every further read delivers nothing.
    const uint8_t* buffer = reinterpret_cast<const uint8_t*>("x");
    uint32_t bytes = 100;
    source.ReadData(buffer, bytes);
    EXPECT_EQ(bytes, 0u);
    source.EndRead();
    EXPECT_FALSE(source.Busy());
  }
}

TEST(AuInput, CopyDataCopiesWhatReadDataDelivers) {
  SyntheticSource source(10000, 10000);
  source.BeginRead();
  std::string dest(5000, '\0');
  // CopyData copies a single ReadData delivery, and this source delivers at most 4096 bytes at a
  // time. So asking for 5000 gives 4096, and the next 100 continue at offset 4096.
  EXPECT_EQ(source.CopyData(dest.data(), 5000), 4096u);
  EXPECT_EQ(dest.substr(0, 4096), Pattern(0, 4096));
  EXPECT_EQ(source.CopyData(dest.data(), 100), 100u);
  EXPECT_EQ(dest.substr(0, 100), Pattern(4096, 100));
  source.EndRead();
}

TEST(AuFileIn, FormatBeforeARunOpensTheFileOnceAndEndReadClosesIt) {
  SyntheticSource source(4000, 4000, 2, 24, 96000);
  EXPECT_EQ(source.Channels(), 2u);
  EXPECT_EQ(source.BitsPerSample(), 24u);
  EXPECT_EQ(source.SampleRate(), 96000u);
  // opens counts the synthetic decoder's opens and OpenCount the handles still held. Reading the
  // format opens the file, and BeginRead reuses that open.
  EXPECT_EQ(source.opens, 1);
  EXPECT_GT(source.OpenCount(), 0);
  source.BeginRead();
  EXPECT_EQ(source.opens, 1);
  ReadAll(source);
  source.EndRead();
  EXPECT_EQ(source.closes, 1);
  EXPECT_EQ(source.OpenCount(), 0);
  // Every run opens the file again.
  source.BeginRead();
  EXPECT_EQ(source.opens, 2);
  source.EndRead();
}

TEST(AuFileIn, SettingTheFileNameClosesAnOpenSource) {
  SyntheticSource source(4000, 4000);
  source.Channels();
  ASSERT_EQ(source.OpenCount(), 1);
  source.SetFileName("other");
  EXPECT_EQ(source.OpenCount(), 0);
  EXPECT_EQ(source.closes, 1);
  EXPECT_EQ(source.FileName(), "other");
}

TEST(AuFileIn, BeginReadFailuresEndTheStreamWithTheirMessage) {
  struct Case {
    const char* name;
    std::function<void(SyntheticSource&)> arrange;
    std::string error;
  };
  // Each case arranges one reason for BeginRead to throw. Afterwards the stream reports its end,
  // and EndRead still clears Busy.
  const Case cases[] = {
      {"already reading", [](SyntheticSource& s) { s.BeginRead(); }, "The component is Busy"},
      {"no file name", [](SyntheticSource& s) { s.SetFileName(""); }, "The file name is not assigned"},
      {"decoder fails", [](SyntheticSource& s) { s.openError = "Unsupported file"; }, "Unsupported file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticSource source(4000, 4000);
    c.arrange(source);
    try {
      source.BeginRead();
      ADD_FAILURE() << "no error";
    } catch (const EAuException& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    EXPECT_TRUE(source.EndOfStream());
    source.EndRead();
    EXPECT_FALSE(source.Busy());
  }
  // A format without frames or without a rate is a division by zero.
  for (auto [channels, bits, rate] :
       {std::tuple{0u, 16u, 44100u}, std::tuple{1u, 4u, 44100u}, std::tuple{2u, 16u, 0u}}) {
    SyntheticSource source(4000, 4000, channels, bits, rate);
    EXPECT_THROW(source.BeginRead(), EAuException);
    // After these failures AbortRead releases the source and leaves no handle open.
    source.AbortRead();
    EXPECT_FALSE(source.Busy());
    EXPECT_EQ(source.OpenCount(), 0);
  }
}

TEST(AuFileIn, DurationAndSampleCount) {
  // 44100 frames of 4 bytes are one second, so 44100 * 2 bytes is half a second; SampleCount is
  // 441000 + 22050 frames.
  SyntheticSource source(44100 * 4 * 10 + 44100 * 2, 0);  // 10.5 s of CD audio
  EXPECT_EQ(source.Duration(), 10u);                      // 10.5 rounds to even
  EXPECT_EQ(source.SampleCount(), 44100 * 10 + 22050);
  SyntheticSource unknown(-1, 0);
  EXPECT_EQ(unknown.SampleCount(), -1);
  SyntheticSource noFormat(1000, 0, 0, 0, 0);
  EXPECT_EQ(noFormat.Duration(), 0u);
}

TEST(AuFileIn, SampleRangeLimitsTheRunAndIsForgottenAfterIt) {
  SyntheticSource source(4000, 4000);  // 1000 frames
  source.SetStartSample(100);
  source.SetEndSample(199);
  source.BeginRead();
  // Frames 100 to 199 inclusive are 100 frames of 4 bytes, so Size is 400 and the data starts at
  // byte 400.
  EXPECT_EQ(source.Size(), 400);
  EXPECT_TRUE(ReadAll(source) == Pattern(400, 400));
  source.EndRead();
  EXPECT_EQ(source.StartSample(), 0);
  EXPECT_EQ(source.EndSample(), -1);
}

TEST(AuFileIn, SeekSampleBeforeAndWhileReading) {
  SyntheticSource source(4000, 4000);
  EXPECT_TRUE(source.SeekSample(500));  // before reading: the next run's start
  EXPECT_EQ(source.StartSample(), 500);
  source.BeginRead();
  // A start sample of 500 skips 2000 of the 4000 bytes, leaving 2000.
  EXPECT_TRUE(ReadAll(source) == Pattern(2000, 2000));
  EXPECT_TRUE(source.SeekSample(250));  // counted from the start sample
  // Frame 250 after start 500 is byte 3000 of the data, but Position counts from the run's start:
  // 250 * 4 = 1000.
  EXPECT_EQ(source.Position(), 1000);
  EXPECT_TRUE(ReadAll(source) == Pattern(3000, 1000));
  EXPECT_FALSE(source.SeekSample(5000));  // past the known count
  source.EndRead();
}

TEST(AuFileIn, LoopStartsOverInsteadOfEnding) {
  SyntheticSource source(1000, 1000);
  source.SetLoop(true);
  source.BeginRead();
  std::string read;
  while (read.size() < 3000) {
    const uint8_t* buffer = nullptr;
    uint32_t bytes = 600;
    source.ReadData(buffer, bytes);
    ASSERT_GT(bytes, 0u);
    read.append(reinterpret_cast<const char*>(buffer), bytes);
  }
  // With Loop set, the 1000-byte source never reports an end, and the reads run through its
  // pattern three times from byte 0.
  EXPECT_TRUE(read.substr(0, 3000) == Pattern(0, 1000) + Pattern(0, 1000) + Pattern(0, 1000));
  source.EndRead();
}

TEST(AuInput, LocksAreReentrantForTheirHolder) {
  SyntheticSource source(1000, 1000);
  std::lock_guard outer(source.DataLock());
  // BeginRead takes DataLock again, then OpenLock inside it.
  std::lock_guard open(source.OpenLock());
  source.BeginRead();
  ReadAll(source);
  source.EndRead();
  // Another thread has to wait.
  bool other = true;
  // The other thread's try_lock fails while outer still holds DataLock on the test thread.
  std::thread([&] { other = source.DataLock().try_lock(); }).join();
  EXPECT_FALSE(other);
}

}  // namespace
}  // namespace kelvo::test
