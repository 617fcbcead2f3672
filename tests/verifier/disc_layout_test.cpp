#include "disc_layout.h"

#include <gtest/gtest.h>

#include "input_error.h"

namespace kelvo::arcue {
namespace {

constexpr uint64_t kSector = kSamplesPerSector;

CueTrack Track(int number, size_t file, uint32_t index1, std::optional<uint32_t> index0 = std::nullopt,
               uint32_t pregap = 0, const char* mode = "AUDIO") {
  CueTrack t;
  t.number = number;
  t.mode = mode;
  t.index1 = CueIndex{file, index1};
  if (index0) t.index0 = CueIndex{file, *index0};
  t.pregapFrames = pregap;
  return t;
}

struct Expect {
  std::vector<uint64_t> starts;  // in samples
  uint64_t samples;
  uint64_t padding;
};

void Check(const DiscLayout& layout, const Expect& e) {
  ASSERT_EQ(layout.tracks.size(), e.starts.size());
  for (size_t i = 0; i < e.starts.size(); ++i) {
    EXPECT_EQ(layout.tracks[i].start, e.starts[i]) << "track " << i + 1;
    EXPECT_EQ(layout.tracks[i].end, i + 1 < e.starts.size() ? e.starts[i + 1] : e.samples);
  }
  EXPECT_EQ(layout.samples, e.samples);
  EXPECT_EQ(layout.padding, e.padding);
  uint64_t covered = 0;
  for (const StreamPiece& p : layout.pieces) covered += p.samples;
  EXPECT_EQ(covered, e.samples);  // the pieces make up the whole stream
}

TEST(DiscLayout, PlainDisc) {
  CueSheet sheet{{"a.wav"}, {Track(1, 0, 0), Track(2, 0, 100), Track(3, 0, 250)}};
  DiscLayout layout = BuildLayout(sheet, {400 * kSector});
  Check(layout, {{0, 100 * kSector, 250 * kSector}, 400 * kSector, 0});
  EXPECT_TRUE(layout.notes.empty());
  EXPECT_EQ(layout.LeadoutSector(), 400u);
  EXPECT_EQ(layout.tracks[1].Sectors(), 150u);
}

TEST(DiscLayout, HiddenTrackOneAudioBelongsToNoTrack) {
  CueSheet sheet{{"a.wav"}, {Track(1, 0, 32, 0), Track(2, 0, 100)}};
  DiscLayout layout = BuildLayout(sheet, {300 * kSector});
  Check(layout, {{32 * kSector, 100 * kSector}, 300 * kSector, 0});
  EXPECT_EQ(layout.tracks[0].StartSector(), 32u);
  ASSERT_EQ(layout.notes.size(), 1u);
  EXPECT_NE(layout.notes[0].find("32 sectors before track 1"), std::string::npos);
}

TEST(DiscLayout, PregapSilenceShiftsEveryLaterPosition) {
  // Track 2 with a 2-second PREGAP at 100; track 3 with INDEX 00 at 200,
  // INDEX 01 at 210 and a 10-sector PREGAP that goes before its INDEX 00.
  CueSheet sheet{{"a.wav"}, {Track(1, 0, 0), Track(2, 0, 100, std::nullopt, 150), Track(3, 0, 210, 200, 10)}};
  DiscLayout layout = BuildLayout(sheet, {300 * kSector});
  Check(layout, {{0, 250 * kSector, 370 * kSector}, 460 * kSector, 0});
  ASSERT_EQ(layout.pieces.size(), 5u);
  EXPECT_EQ(layout.pieces[1].file, std::nullopt);
  EXPECT_EQ(layout.pieces[1].samples, 150 * kSector);
  EXPECT_EQ(layout.pieces[2].first, 100 * kSector);  // the file goes on where it stopped
  EXPECT_EQ(layout.pieces[3].samples, 10 * kSector);
  EXPECT_EQ(layout.pieces[4].first, 200 * kSector);
}

TEST(DiscLayout, SeveralFilesMakeOneStream) {
  // Track 2's INDEX 00 lies in the first file, its INDEX 01 starts the second.
  CueTrack two = Track(2, 1, 0);
  two.index0 = CueIndex{0, 90};
  CueSheet sheet{{"a.wav", "b.wav"}, {Track(1, 0, 0), two, Track(3, 1, 50)}};
  DiscLayout layout = BuildLayout(sheet, {100 * kSector, 120 * kSector});
  Check(layout, {{0, 100 * kSector, 150 * kSector}, 220 * kSector, 0});
  ASSERT_EQ(layout.pieces.size(), 2u);
  EXPECT_EQ(layout.pieces[1].file, 1u);
}

TEST(DiscLayout, PartialLastSectorIsFilledWithZeros) {
  CueSheet sheet{{"a.wav"}, {Track(1, 0, 0), Track(2, 0, 10)}};
  DiscLayout layout = BuildLayout(sheet, {20 * kSector + 100});
  Check(layout, {{0, 10 * kSector}, 21 * kSector, kSector - 100});
  EXPECT_EQ(layout.LeadoutSector(), 21u);
  EXPECT_FALSE(layout.pieces.back().file);
  ASSERT_EQ(layout.notes.size(), 1u);
  EXPECT_NE(layout.notes[0].find("488 zero samples"), std::string::npos);
}

TEST(DiscLayout, DataTrackPastTheAudioEndsIt) {
  CueSheet sheet{{"a.wav"}, {Track(1, 0, 0), Track(2, 0, 50), Track(3, 0, 9000, std::nullopt, 0, "MODE1/2352")}};
  DiscLayout layout = BuildLayout(sheet, {100 * kSector});
  Check(layout, {{0, 50 * kSector, 100 * kSector}, 100 * kSector, 0});
  EXPECT_TRUE(layout.HasDataTrack());
}

// A data track without INDEX 01 takes its INDEX 00; without either, the
// start of the audio when it comes first and the end when it comes last.
// It never starts before the track ahead of it, and its PREGAP has no place.
TEST(DiscLayout, DataTracksWithoutIndexOne) {
  auto data = [](int number, std::optional<uint32_t> index0, uint32_t pregap = 0) {
    CueTrack t;
    t.number = number;
    t.mode = "MODE1/2352";
    if (index0) t.index0 = CueIndex{0, *index0};
    t.pregapFrames = pregap;
    return t;
  };
  struct Case {
    const char* what;
    CueSheet sheet;
    Expect expect;
  } cases[] = {
      {"last, no index",
       {{"a.wav"}, {Track(1, 0, 0), Track(2, 0, 50), data(3, std::nullopt)}},
       {{0, 50 * kSector, 100 * kSector}, 100 * kSector, 0}},
      {"last, INDEX 00 only",
       {{"a.wav"}, {Track(1, 0, 0), Track(2, 0, 50), data(3, 80)}},
       {{0, 50 * kSector, 80 * kSector}, 100 * kSector, 0}},
      {"last, INDEX 00 past the audio",
       {{"a.wav"}, {Track(1, 0, 0), data(2, 900)}},
       {{0, 100 * kSector}, 100 * kSector, 0}},
      {"first, no index, with a PREGAP",
       {{"a.wav"}, {data(1, std::nullopt, 150), Track(2, 0, 0)}},
       {{0, 0}, 100 * kSector, 0}},
      {"first, INDEX 00 in the audio",
       {{"a.wav"}, {data(1, 0), Track(2, 0, 30)}},
       {{0, 30 * kSector}, 100 * kSector, 0}},
      {"INDEX 00 before the track ahead",
       {{"a.wav"}, {data(1, 40), data(2, 10), Track(3, 0, 60)}},
       {{40 * kSector, 40 * kSector, 60 * kSector}, 100 * kSector, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiscLayout layout = BuildLayout(c.sheet, {100 * kSector});
    Check(layout, c.expect);
    EXPECT_TRUE(layout.HasDataTrack());
  }
}

TEST(DiscLayout, RefusesPositionsThatDoNotFit) {
  struct Case {
    CueSheet sheet;
    std::vector<uint64_t> lengths;
    const char* message;
  } cases[] = {
      {{{"a.wav"}, {Track(1, 0, 0), Track(2, 0, 101)}},
       {100 * kSector},
       "INDEX 01 of track 2 (00:01:26) lies past the end"},
      {{{"a.wav"}, {Track(1, 0, 0), Track(2, 0, 50), Track(3, 0, 40)}},
       {100 * kSector},
       "track 3 lies before that of track 2"},
      {{{"a.wav"}, {Track(1, 0, 0)}}, {0}, "the audio is empty"},
      {{{"a.wav"}, {Track(1, 0, 0), Track(2, 0, 5, std::nullopt, 9999 * 60 * 75)}},
       {10 * kSector},
       "too long for a CD"},
      {{{"a.wav"}, {Track(1, 0, 0, std::nullopt, 0, "MODE2/2352")}}, {10 * kSector}, "no AUDIO tracks"},
      // Audio tracks without a sample.
      {{{"a.wav"}, {Track(1, 0, 0), Track(2, 0, 100)}},
       {100 * kSector},
       "track 2 of the CUE sheet is empty: its INDEX 01 lies at the end of the audio (00:01:25)"},
      {{{"a.wav"}, {Track(1, 0, 0), Track(2, 0, 98, std::nullopt, 150)}},
       {98 * kSector},
       "track 2 of the CUE sheet is empty: its INDEX 01 lies at the end of the audio (00:03:23)"},
      {{{"a.wav", "b.wav"}, {Track(1, 0, 0), Track(2, 1, 50)}},
       {100 * kSector, 50 * kSector},
       "track 2 of the CUE sheet is empty: its INDEX 01 lies at the end of the audio"},
      {{{"a.wav"}, {Track(1, 0, 0), Track(2, 0, 50), Track(3, 0, 50)}},
       {100 * kSector},
       "track 2 of the CUE sheet is empty: its INDEX 01 lies where track 3 starts"},
      {{{"a.wav"}, {Track(1, 0, 40), Track(2, 0, 10, std::nullopt, 0, "MODE1/2352")}},
       {100 * kSector},
       "track 1 of the CUE sheet is empty: its INDEX 01 lies where track 2 starts"},
  };
  for (const Case& c : cases) {
    try {
      BuildLayout(c.sheet, c.lengths);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace kelvo::arcue
