/*
 * Checks how a database response is read into records and how one track is judged against them.
 * ParseResponse takes the bytes of records laid end to end, as RecordBytes writes them, and either
 * returns every record or throws DamagedResponse when the sizes do not fit. JudgeTrack takes a
 * track's sums, the index of its entry in each record, and the records. It returns the status,
 * which version matched, the matched confidence and the total confidence.
 */
#include "response.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "verdict.h"

namespace kelvo::arcue {
namespace {

using test::MakeRecord;
using test::RecordBytes;

TEST(Response, ReadsEveryRecordToTheEnd) {
  // Each field holds a different value, so reading from a wrong offset shows up as a wrong field.
  // The edge values are read as they are: a frame-450 sum of 0, and a confidence of 0 beside
  // checksum FFFFFFFF.
  Record a{0x14846, 0x44301, 0x10023003, {{12, 0xAABBCCDD, 0x01020304}, {200, 0x11223344, 0}, {0, 0xFFFFFFFF, 5}}};
  // Confidence 255 is the top of the byte range.
  Record b = MakeRecord(0x14846, 0x44301, 0x10023003, {1, 2, 3}, 255);
  std::vector<Record> records = ParseResponse(RecordBytes(a) + RecordBytes(b));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].id1, 0x14846u);
  EXPECT_EQ(records[0].id2, 0x44301u);
  EXPECT_EQ(records[0].cddb, 0x10023003u);
  ASSERT_EQ(records[0].tracks.size(), 3u);
  EXPECT_EQ(records[0].tracks[0].confidence, 12);
  EXPECT_EQ(records[0].tracks[0].checksum, 0xAABBCCDDu);
  EXPECT_EQ(records[0].tracks[0].frame450, 0x01020304u);
  EXPECT_EQ(records[0].tracks[2].checksum, 0xFFFFFFFFu);
  EXPECT_EQ(records[1].tracks[2].confidence, 255);
}

TEST(Response, SizesThatDoNotFitTheLayoutAreDamaged) {
  std::string one = RecordBytes(MakeRecord(1, 2, 3, {4, 5}, 6));  // 13 + 2 * 9 bytes
  // Each of these is cut short of what its header announces or carries stray bytes. The
  // last-but-one case is one whole record and then a lone byte. The last case is an HTML error
  // page, which must count as damaged and not be read as records.
  const std::string cases[] = {
      "",
      one.substr(0, 1),
      one.substr(0, 12),
      one.substr(0, one.size() - 1),
      one + one.substr(0, 13),
      one + std::string(1, '\x63'),  // a header announcing 99 tracks, then nothing
      "<html>404 Not Found</html>",
  };
  for (const std::string& bytes : cases) {
    // A partial list is never returned; the byte count in the message names the failing case.
    EXPECT_THROW(ParseResponse(bytes), DamagedResponse) << bytes.size() << " bytes";
  }
}

TEST(Verdict, MatchesEitherVersionAndSumsTheConfidences) {
  TrackSums sums;
  sums.v1 = 0x1111;
  sums.v2 = 0x2222;
  const std::vector<Record> records = {
      MakeRecord(0, 0, 0, {0x1111, 0x9999}, 3),  // v1 of track 1
      MakeRecord(0, 0, 0, {0x2222, 0x9999}, 5),  // v2 of track 1
      MakeRecord(0, 0, 0, {0x3333, 0x9999}, 7),  // another pressing
  };
  struct Case {
    std::vector<Record> records;
    TrackStatus status;
    const char* matched;
    uint32_t confidence, total;
  } cases[] = {
      {records, TrackStatus::kAccurate, "v2", 8, 15},
      {{records[0], records[2]}, TrackStatus::kAccurate, "v1", 3, 10},
      {{records[2]}, TrackStatus::kNotAccurate, "", 0, 7},
  };
  for (const Case& c : cases) {
    TrackVerdict v = JudgeTrack(sums, 0, c.records);
    EXPECT_EQ(v.status, c.status);
    EXPECT_EQ(v.matched, c.matched);
    EXPECT_EQ(v.confidence, c.confidence);
    EXPECT_EQ(v.total, c.total);
  }
  // Entry 1 in every record is 0x9999, which matches neither sum.
  EXPECT_EQ(JudgeTrack(sums, 1, records).status, TrackStatus::kNotAccurate);
}

// An entry with checksum 00000000 or confidence 0 is no rip: it never makes
// a track accurate, not even one whose sums are 0. A track past every
// record's entries has none: on a mixed-mode disc the last audio track.
TEST(Verdict, EmptyEntriesNeverMatchAndMissingOnesAreNoEntry) {
  TrackSums zero;  // the sums of digital silence
  TrackSums sums;
  sums.v1 = 0x1111;
  sums.v2 = 0x2222;
  // Entry 0 is the data track and entries 1 and 2 are the audio tracks. MakeRecord's last
  // argument, 4, is the confidence in each entry.
  const Record mixed = MakeRecord(0, 0, 0, {0, 0x1111, 0x2222}, 4);  // entries by table-of-contents position
  Record dataFirst = mixed;
  // Only the data entry's confidence goes to 0; the audio entries keep 4.
  dataFirst.tracks[0].confidence = 0;
  struct Case {
    const char* what;
    TrackSums sums;
    size_t entry;
    std::vector<Record> records;
    TrackStatus status;
    uint32_t confidence, total;
  } cases[] = {
      {"checksum 0 against sums of 0", zero, 0, {mixed}, TrackStatus::kNotAccurate, 0, 4},
      {"confidence 0", sums, 1, {MakeRecord(0, 0, 0, {0, 0x1111}, 0)}, TrackStatus::kNotAccurate, 0, 0},
      {"confidence 0 beside a real one",
       sums,
       1,
       {MakeRecord(0, 0, 0, {0, 0x1111}, 0), mixed},
       TrackStatus::kAccurate,
       4,
       4},
      {"the data track's entry", zero, 0, {dataFirst}, TrackStatus::kNotAccurate, 0, 0},
      {"the second audio track's entry", sums, 2, {dataFirst}, TrackStatus::kAccurate, 4, 4},
      {"past the entries", sums, 3, {dataFirst}, TrackStatus::kNoEntry, 0, 0},
      {"no records", sums, 0, {}, TrackStatus::kNoEntry, 0, 0},
  };
  for (const Case& c : cases) {
    // A checksum-0 entry still adds its confidence to the total (4) but never matches. A
    // confidence-0 entry adds nothing to either. An index past all entries, or no records at all,
    // gives kNoEntry rather than kNotAccurate.
    TrackVerdict v = JudgeTrack(c.sums, c.entry, c.records);
    EXPECT_EQ(v.status, c.status) << c.what;
    EXPECT_EQ(v.confidence, c.confidence) << c.what;
    EXPECT_EQ(v.total, c.total) << c.what;
  }
}

}  // namespace
}  // namespace kelvo::arcue
