// The track checksums: the published example, the skipped ends of the disc,
// the frame-450 checksum, the CRCs, and independence from how the stream is
// cut into reads.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "stream_checksum.h"
#include "track_checksum.h"

namespace kelvo::arcue {
namespace {

using test::kSector;
using test::Words;

TEST(TrackChecksum, PublishedExample) {
  const Words words = {test::Word(0, 64),   test::Word(16, 62), test::Word(31, 56), test::Word(44, 47),
                       test::Word(54, 34),  test::Word(61, 20), test::Word(64, 4),  test::Word(63, -12),
                       test::Word(58, -27), test::Word(49, -41)};
  // A middle track: no skip at either end.
  TrackChecksum sum = TrackChecksum::ForTrack(words.size(), false, false);
  sum.Add(words.data(), words.size());
  EXPECT_EQ(sum.Sums().v1, 0x00710B55u);
  EXPECT_EQ(sum.Sums().v2, test::ReferenceSums(words, 0, words.size(), false, false).v2);
  EXPECT_NE(sum.Sums().v2, sum.Sums().v1);  // the negative right values make high halves
}

TrackSums SumsOf(const Words& words, bool first, bool last) {
  TrackChecksum sum = TrackChecksum::ForTrack(words.size(), first, last);
  sum.Add(words.data(), words.size());
  return sum.Sums();
}

// Changing the first or last five sectors of the disc leaves v1 and v2 alone
// exactly where the check skips them, and changes them just past that.
TEST(TrackChecksum, SkipsTheEndsOfTheDisc) {
  const Words track = test::Noise(20 * kSector, 3);
  struct Case {
    bool first, last;
    size_t changed;  // 0-based sample changed
    bool counts;
  } cases[] = {
      {true, false, 0, false},
      {true, false, 2938, false},
      {true, false, 2939, true},
      {false, true, track.size() - 1, false},
      {false, true, track.size() - 2940, false},
      {false, true, track.size() - 2941, true},
      {false, false, 0, true},
      {false, false, track.size() - 1, true},
      {true, true, 2938, false},
      {true, true, track.size() - 2940, false},
  };
  for (const Case& c : cases) {
    Words changed = track;
    changed[c.changed] ^= 0x00010001;
    TrackSums before = SumsOf(track, c.first, c.last);
    TrackSums after = SumsOf(changed, c.first, c.last);
    EXPECT_EQ(before.v1 != after.v1, c.counts) << "sample " << c.changed << " first " << c.first;
    EXPECT_EQ(before.v2 != after.v2, c.counts) << "sample " << c.changed << " first " << c.first;
    EXPECT_NE(before.crc32, after.crc32);  // the CRC covers every sample
  }
}

TEST(TrackChecksum, FrameFourHundredFiftyOnlyOnLongTracks) {
  const Words longer = test::Noise(451 * kSector + 1, 4);
  TrackSums sums = SumsOf(longer, false, false);
  EXPECT_EQ(sums.frame450, test::ReferenceSums(longer, 0, longer.size(), false, false).frame450);
  EXPECT_NE(sums.frame450, 0u);

  // Frame 450 is the 451st sector: a track of exactly 451 sectors has it, in
  // full, and one a sample shorter has none. The sum written out: sample k
  // (1-based) of sector 450 times k.
  const Words exact(longer.begin(), longer.begin() + 451 * kSector);
  uint32_t byHand = 0;
  for (uint32_t k = 1; k <= kSector; ++k) byHand += k * exact[450 * kSector + k - 1];
  EXPECT_EQ(SumsOf(exact, false, false).frame450, byHand);
  EXPECT_EQ(byHand, sums.frame450);
  const Words shorter(exact.begin(), exact.end() - 1);
  EXPECT_EQ(SumsOf(shorter, false, false).frame450, 0u);

  // Only frame 450 itself counts.
  Words changed = longer;
  changed[450 * kSector - 1] ^= 1;
  changed[451 * kSector] ^= 1;
  EXPECT_EQ(SumsOf(changed, false, false).frame450, sums.frame450);
  changed[450 * kSector] ^= 1;
  EXPECT_NE(SumsOf(changed, false, false).frame450, sums.frame450);
}

TEST(TrackChecksum, CrcWithoutNullsLeavesOutEachZeroChannelValue) {
  const Words withZeros = {test::Word(0, 5), test::Word(7, 0), test::Word(0, 0), test::Word(-1, 3)};
  const Words values = {test::Word(5, 7), test::Word(-1, 3)};  // the same non-zero 16-bit values in order
  TrackSums a = SumsOf(withZeros, false, false);
  TrackSums b = SumsOf(values, false, false);
  EXPECT_EQ(a.crc32SkipZero, b.crc32);
  EXPECT_EQ(a.crc32, test::ReferenceSums(withZeros, 0, 4, false, false).crc32);
}

// A three-track disc with audio before track 1, fed in reads of odd sizes:
// every track's sums and the whole CRCs are those of the plain reference.
TEST(StreamChecksum, MatchesTheReferenceWhateverTheReadSize) {
  const Words stream = test::Noise(1500 * kSector, 5);
  DiscLayout layout;
  layout.samples = stream.size();
  layout.tracks = {{1, true, 32 * kSector, 500 * kSector},
                   {2, true, 500 * kSector, 1000 * kSector},
                   {3, true, 1000 * kSector, stream.size()}};
  const TrackSums whole = test::ReferenceSums(stream, 0, stream.size(), false, false);
  std::vector<TrackSums> expected;
  for (size_t t = 0; t < 3; ++t) {
    const LayoutTrack& lt = layout.tracks[t];
    expected.push_back(test::ReferenceSums(stream, lt.start, lt.end, t == 0, t == 2));
  }
  for (size_t read : {size_t{1}, size_t{587}, size_t{4096 + 3}, stream.size()}) {
    StreamChecksum sums(layout);
    for (size_t at = 0; at < stream.size(); at += read)
      sums.Add(stream.data() + at, std::min(read, stream.size() - at));
    for (size_t t = 0; t < 3; ++t) {
      TrackSums got = sums.Track(t);
      EXPECT_EQ(got.v1, expected[t].v1) << "track " << t + 1 << " read " << read;
      EXPECT_EQ(got.v2, expected[t].v2);
      EXPECT_EQ(got.frame450, expected[t].frame450);
      EXPECT_EQ(got.crc32, expected[t].crc32);
      EXPECT_EQ(got.crc32SkipZero, expected[t].crc32SkipZero);
    }
    EXPECT_EQ(sums.Crc32(), whole.crc32);
    EXPECT_EQ(sums.Crc32SkipZero(), whole.crc32SkipZero);
  }
}

}  // namespace
}  // namespace kelvo::arcue
