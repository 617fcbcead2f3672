// Good rips of another pressing: the frame-450 sums at every offset, and
// whole discs whose database records are those of a pressing shifted by N
// samples, worked out here the plain way from the shifted audio.
#include <gtest/gtest.h>

#include <cstdlib>

#include "disc_fixture.h"
#include "frame450_offsets.h"
#include "json_report.h"
#include "report.h"
#include "run_arcue.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "verifier.h"

namespace kelvo::arcue {
namespace {

using test::Disc;
using test::DiscShape;
using test::kSector;
using test::Words;

TEST(Frame450AtOffsets, EqualsThePlainSumAtEveryOffset) {
  const Words around = test::Noise(kFrame450Around, 40);
  std::vector<uint32_t> sums = Frame450AtOffsets(around.data());
  ASSERT_EQ(sums.size(), 5879u);
  for (size_t b = 0; b < sums.size(); ++b) {
    uint32_t plain = 0;
    for (uint32_t k = 0; k < kSector; ++k) plain += (k + 1) * around[b + k];
    ASSERT_EQ(sums[b], plain) << "offset " << static_cast<int>(b) - 2939;
  }
}

// The audio of another pressing whose tracks lie `offset` samples later in
// our stream: its sample i is our sample i + offset. Where that falls
// outside our stream the pressing has audio of its own, which the rip lacks
// (seed 0: silence).
Words Pressing(const Words& stream, int32_t offset, uint32_t seed) {
  Words own = seed == 0 ? Words(stream.size(), 0) : test::Noise(stream.size(), seed);
  Words pressing(stream.size());
  for (size_t i = 0; i < stream.size(); ++i) {
    int64_t at = static_cast<int64_t>(i) + offset;
    pressing[i] = at >= 0 && at < static_cast<int64_t>(stream.size()) ? stream[static_cast<size_t>(at)] : own[i];
  }
  return pressing;
}

// The record a rip of the pressing makes: its tracks' v1 or v2 and frame-450
// sums, with the published formulas (test::ReferenceSums).
Record RecordOf(const Disc& disc, const Words& pressing, bool v2, uint8_t confidence) {
  Record record{disc.Id().id1, disc.Id().id2, disc.Id().cddb, {}};
  const std::vector<uint64_t>& starts = disc.Starts();
  for (size_t t = 0; t < starts.size(); ++t) {
    uint64_t end = t + 1 < starts.size() ? starts[t + 1] : pressing.size();
    TrackSums s = test::ReferenceSums(pressing, starts[t], end, t == 0, t + 1 == starts.size());
    record.tracks.push_back(RecordTrack{confidence, v2 ? s.v2 : s.v1, s.frame450});
  }
  return record;
}

Record PressingRecord(const Disc& disc, int32_t offset, bool v2, uint8_t confidence, uint32_t seed = 77) {
  return RecordOf(disc, Pressing(disc.Stream(), offset, seed), v2, confidence);
}

std::string Signed(int32_t n) { return (n > 0 ? "+" : "") + std::to_string(n); }

class OtherPressing : public ::testing::Test {
 protected:
  // Checks the disc offline against these records in the cache.
  Report Check(const Disc& disc, const std::vector<Record>& records) {
    std::string body;
    for (const Record& r : records) body += test::RecordBytes(r);
    std::string cache = "cache" + std::to_string(checks_++);
    dir_.Write(cache + "/" + disc.Id().Path(), body);
    return Verify(disc.Sheet(), LookupOptions{"http://127.0.0.1:9", dir_ / cache, true, 1000});
  }
  std::string NewFolder() { return dir_.MakeDir("disc" + std::to_string(discs_++)); }

  kelvo::test::TempDir dir_;
  int checks_ = 0;
  int discs_ = 0;
};

// Each disc's records are those of a pressing shifted by N only: every
// track is accurate at N, its v1 and v2 as ripped shown unchanged.
TEST_F(OtherPressing, EveryTrackIsAccurateAtTheOffset) {
  struct Case {
    DiscShape shape;
    int32_t offset;
    int steady = -1;        // a track whose frame 450 is a steady value
    uint32_t outside = 77;  // the pressing's own audio; 0: silence
  } cases[] = {
      {DiscShape{{460, 500, 470}, 0, 0, 0}, -2939},
      {DiscShape{{460, 500, 470}, 0, 0, 0}, 2939},
      {DiscShape{{900}, 0, 0, 0}, 2939},  // one track: both ends left out
      {DiscShape{{900}, 0, 0, 0}, -2939},
      {DiscShape{{470, 480}, 0, 0, 0}, -1},
      {DiscShape{{470, 480}, 0, 0, 0}, 667},
      // Audio before track 1, PREGAP silence before track 2, a partial
      // last sector: the windows cross all of them.
      {DiscShape{{460, 470}, 6, 40, 100}, -1234},
      {DiscShape{{460, 470}, 6, 40, 100}, 1},
      // Too short for frame 450, or a steady tone there: the offset the
      // other tracks found.
      {DiscShape{{460, 300, 470}, 0, 0, 0}, 588},
      {DiscShape{{460, 500, 470}, 0, 0, 0}, -700, 1},
      // The last track's frame 450 at the offset reaches past the end of the
      // audio, where the pressing is silent: the rip's missing samples count
      // as zero.
      {DiscShape{{460, 455}, 0, 0, 0}, 2600, -1, 0},
  };
  uint32_t seed = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset) + ", seed " + std::to_string(seed));
    Disc disc(NewFolder(), c.shape, seed++);
    if (c.steady >= 0) {
      uint64_t at = disc.Starts()[static_cast<size_t>(c.steady)] + 450 * kSector;  // no PREGAP in these discs
      std::fill(disc.Audio().begin() + static_cast<std::ptrdiff_t>(at - 3500),
                disc.Audio().begin() + static_cast<std::ptrdiff_t>(at + 4000), test::Word(-3, 2));
      disc.RewriteAudio();
    }
    Report report = Check(disc, {PressingRecord(disc, c.offset, true, 6, c.outside)});
    ASSERT_EQ(report.tracks.size(), c.shape.tracks.size());
    const Words stream = disc.Stream();
    for (size_t t = 0; t < report.tracks.size(); ++t) {
      const TrackReport& track = report.tracks[t];
      EXPECT_EQ(track.verdict.status, TrackStatus::kAccurate) << "track " << t + 1;
      EXPECT_EQ(track.verdict.offset, c.offset) << "track " << t + 1;
      EXPECT_EQ(track.verdict.matched, "v2");
      EXPECT_EQ(track.verdict.confidence, 6u);
      uint64_t end = t + 1 < disc.Starts().size() ? disc.Starts()[t + 1] : stream.size();
      EXPECT_EQ(track.sums.v2,
                test::ReferenceSums(stream, disc.Starts()[t], end, t == 0, t + 1 == disc.Starts().size()).v2);
    }
    EXPECT_EQ(ExitCode(report), 0);
    EXPECT_NE(FormatText(report).find("\taccurate (v2, confidence 6 of 6, other pressing, offset " + Signed(c.offset) +
                                      ")\n"),
              std::string::npos)
        << FormatText(report);
  }
}

// Which match counts when the records hold several: one as ripped wins over
// any at another offset, whatever its confidence; between offsets, the
// higher confidence; a frame-450 value that matches at an offset whose v1
// and v2 do not makes nothing accurate.
TEST_F(OtherPressing, WhichMatchCounts) {
  Disc disc(NewFolder(), DiscShape{{460, 300, 500}, 0, 0, 0}, 60);
  const Record asRipped = RecordOf(disc, disc.Stream(), false, 2);
  const Record at667 = PressingRecord(disc, 667, true, 9);
  const Record atMinus1000 = PressingRecord(disc, -1000, true, 4);
  Record wrongSums = PressingRecord(disc, 1500, true, 8);
  for (RecordTrack& entry : wrongSums.tracks) entry.checksum += 1;
  struct Case {
    std::vector<Record> records;
    TrackStatus status;
    int32_t offset;
    const char* matched;
    uint32_t confidence;
    uint32_t total;
  } cases[] = {
      {{at667, asRipped}, TrackStatus::kAccurate, 0, "v1", 2, 11},
      {{atMinus1000, at667}, TrackStatus::kAccurate, 667, "v2", 9, 13},
      {{atMinus1000, wrongSums}, TrackStatus::kAccurate, -1000, "v2", 4, 12},
      {{wrongSums}, TrackStatus::kNotAccurate, 0, "", 0, 8},
  };
  for (size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(n);
    Report report = Check(disc, c.records);
    for (const TrackReport& track : report.tracks) {
      EXPECT_EQ(track.verdict.status, c.status) << "track " << track.layout.number;
      EXPECT_EQ(track.verdict.offset, c.offset) << "track " << track.layout.number;
      EXPECT_EQ(track.verdict.matched, c.matched);
      EXPECT_EQ(track.verdict.confidence, c.confidence);
      EXPECT_EQ(track.verdict.total, c.total);
    }
  }
}

// Through the program: a record as ripped that holds a bad checksum for
// track 2, and a record of another pressing that has track 2 right.
TEST(OtherPressingProgram, ReportsTheOffset) {
  kelvo::test::TempDir dir;
  kelvo::test::LoopbackServer server;
  Disc disc(dir.MakeDir("disc"), DiscShape{{460, 500, 470}, 0, 0, 0}, 70);
  Record asRipped = RecordOf(disc, disc.Stream(), true, 5);
  asRipped.tracks[1].checksum ^= 0x10;
  server.Set("/ar/" + disc.Id().Path(),
             {200, test::RecordBytes(asRipped) + test::RecordBytes(PressingRecord(disc, 667, true, 9)), "", false});
  std::map<std::string, std::string> env = {{"KELVO_AR_URL", server.Url() + "/ar"}, {"KELVO_AR_CACHE", dir / "cache"}};
  test::RunResult run = test::RunArcue({disc.Sheet()}, env);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("\taccurate (v2, confidence 5 of 14)\n02\t"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\taccurate (v2, confidence 9 of 14, other pressing, offset +667)\n03\t"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Result\tAll 3 tracks are accurate"), std::string::npos);

  test::RunResult json = test::RunArcue({"--json", disc.Sheet()}, env);
  EXPECT_EQ(json.exitCode, 0) << json.out;
  test::Json tracks = test::ParseReport(json.out)["tracks"];
  ASSERT_EQ(tracks.size(), 3u) << json.out;
  const int confidence[] = {5, 9, 5};
  const int offset[] = {0, 667, 0};
  for (size_t t = 0; t < 3; ++t) {
    EXPECT_EQ(tracks[t]["confidence"], confidence[t]) << json.out;
    EXPECT_EQ(tracks[t]["total"], 14) << json.out;
    EXPECT_EQ(tracks[t]["offset"], offset[t]) << json.out;
  }
}

}  // namespace
}  // namespace kelvo::arcue
