// The rows of a batch on their way through the library: recorded, judged
// against the album's last check, stopped rows left out.
#include "library/library_recorder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

struct Follower : BatchListener {
  std::vector<RowResult> rows;
  BatchEnd end;
  void RowFinished(const RowResult& result) override { rows.push_back(result); }
  void BatchFinished(const BatchEnd& batchEnd) override { end = batchEnd; }
};

class LibraryRecorderTest : public ::testing::Test {
 protected:
  LibraryRecorderTest() {
    sheet_ = dir_.Write("a/a.cue", "FILE \"a.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    image_ = dir_.Write("a/a.wav", std::string(4000, 'x'));
  }

  // A row the verifier judged, with these track checksums.
  RowResult Row(RowEnd end, std::vector<uint32_t> crcs) const {
    RowResult result;
    result.sheet = sheet_;
    result.end = end;
    result.verifierRan = true;
    int number = 0;
    for (uint32_t crc : crcs) result.verdict.tracks.push_back({++number, TrackStatus::kAccurate, 5, 5, 0, crc});
    result.verdict.crc32 = crcs.empty() ? 0 : crcs.front() ^ crcs.back() ^ 0x5A5A5A5A;
    return result;
  }

  // Runs the rows through a recorder as one batch.
  Follower Batch(const std::vector<RowResult>& rows) {
    Follower follower;
    LibraryRecorder recorder(&db_, follower, [this](const std::string& text) { problems_.push_back(text); });
    recorder.now = [this] { return ++clock_; };
    BatchCounts counts;
    for (const RowResult& row : rows) {
      counts.Add(row);
      recorder.RowFinished(row);
    }
    recorder.BatchFinished({counts, false});
    return follower;
  }

  // One byte of the image changed, its size and time kept (or not).
  void ChangeAudio(bool keepTime) {
    struct stat before {};
    ASSERT_EQ(stat(image_.c_str(), &before), 0);
    std::string bytes = test::ReadFile(image_);
    bytes[3000] = 'y';
    dir_.Write("a/a.wav", bytes);
    if (keepTime) {
      timespec times[2] = {before.st_atim, before.st_mtim};
      ASSERT_EQ(utimensat(AT_FDCWD, image_.c_str(), times, 0), 0);
    }
  }

  test::TempDir dir_;
  std::string sheet_, image_;
  LibraryDb db_{dir_ / "library.sqlite"};
  std::vector<std::string> problems_;
  int64_t clock_ = 1000;
};

TEST_F(LibraryRecorderTest, AudioChangedUnderTheSameSizeAndTimeEndsTheRowChanged) {
  Batch({Row(RowEnd::kAccurate, {0x1111, 0x2222, 0x3333})});
  ChangeAudio(true);
  // Whatever the database says now.
  for (RowEnd now : {RowEnd::kAccurate, RowEnd::kNotAccurate}) {
    Follower follower = Batch({Row(now, {0x1111, 0x2222, 0x9999})});
    ASSERT_EQ(follower.rows.size(), 1u);
    EXPECT_EQ(follower.rows[0].end, RowEnd::kChanged);
    EXPECT_EQ(follower.rows[0].reason, "CHANGED since the last check (track 3)");
    // The batch's counts follow: the row moved from its verdict to "changed".
    EXPECT_EQ(follower.end.counts.Of(RowEnd::kChanged), 1);
    EXPECT_EQ(follower.end.counts.Of(now), 0);
    EXPECT_EQ(db_.Last(sheet_)->end, RowEnd::kChanged);
  }
  // The change stays in sight: the reference is still the first check.
  EXPECT_EQ(db_.Reference(sheet_)->checkedAt, 1001);
  EXPECT_TRUE(problems_.empty());
}

TEST_F(LibraryRecorderTest, OtherChecksAreNoChange) {
  struct Case {
    const char* what;
    bool touch;  // the image rewritten with a new time
    RowResult second;
    RowEnd expected;
  } cases[] = {
      {"the same audio", false, Row(RowEnd::kAccurate, {0x1111, 0x2222}), RowEnd::kAccurate},
      {"the images were touched", true, Row(RowEnd::kAccurate, {0x1111, 0x9999}), RowEnd::kAccurate},
      {"no checksums now", false, Row(RowEnd::kError, {}), RowEnd::kError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Batch({Row(RowEnd::kAccurate, {0x1111, 0x2222})});
    if (c.touch) {
      ChangeAudio(false);
      struct stat info {};
      stat(image_.c_str(), &info);
      timespec later[2] = {info.st_atim, {info.st_mtim.tv_sec + 5, 0}};
      utimensat(AT_FDCWD, image_.c_str(), later, 0);
    }
    Follower follower = Batch({c.second});
    EXPECT_EQ(follower.rows[0].end, c.expected);
    EXPECT_EQ(db_.Last(sheet_)->end, c.expected);
  }
}

TEST_F(LibraryRecorderTest, AStoppedRowIsNeverRecorded) {
  Follower follower = Batch({Row(RowEnd::kStopped, {0x1111})});
  EXPECT_EQ(follower.rows.size(), 1u);
  EXPECT_FALSE(db_.Last(sheet_));
}

TEST_F(LibraryRecorderTest, TheRecordKeepsTheImagesAsChecked) {
  Batch({Row(RowEnd::kAccurate, {0x1111})});
  auto record = db_.Last(sheet_);
  ASSERT_TRUE(record);
  struct stat info {};
  ASSERT_EQ(stat(image_.c_str(), &info), 0);
  ASSERT_EQ(record->images.size(), 1u);
  EXPECT_EQ(record->images[0].path, image_);
  EXPECT_EQ(record->images[0].size, 4000);
  EXPECT_EQ(record->images[0].mtimeNs, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec);
  EXPECT_EQ(record->checkedAt, 1001);
  EXPECT_TRUE(ImagesUnchanged(*record));
  fs::remove(image_);
  EXPECT_FALSE(ImagesUnchanged(*record));
}

// A library that stops taking records mid-batch: told once, the rows go on.
TEST_F(LibraryRecorderTest, AFailedWriteIsToldOnceAndTheRowsGoOn) {
  {
    SqliteDb other(dir_ / "library.sqlite", false);
    other.Execute("DROP TABLE tracks");
  }
  Follower follower = Batch({Row(RowEnd::kAccurate, {1}), Row(RowEnd::kNotAccurate, {2})});
  ASSERT_EQ(follower.rows.size(), 2u);
  EXPECT_EQ(follower.rows[1].end, RowEnd::kNotAccurate);
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_NE(problems_[0].find("was not recorded"), std::string::npos) << problems_[0];
  EXPECT_FALSE(db_.Last(sheet_));  // all of a row or nothing
}

}  // namespace
}  // namespace kelvo
