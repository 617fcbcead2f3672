// CTDB's CRCs from the one pass: the published numbers of the synthetic
// image, and every offset against zlib's CRC over the moved window.
#include "ctdb_crc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "ctdb_fixture.h"

namespace kelvo::arcue {
namespace {

using test::Words;

// Feeds the stream in uneven pieces, as reads of any size would come, with
// zlib's CRC of what came before.
CtdbCrc PassOver(const Words& stream, const std::vector<uint64_t>& starts, uint64_t end) {
  CtdbCrc crc(CtdbGeometry(starts, end), stream.size());
  const size_t pieces[] = {1, 4095, 65536, 7, 588, 300000};
  uLong running = 0;
  for (size_t at = 0, i = 0; at < stream.size(); ++i) {
    size_t n = std::min(pieces[i % std::size(pieces)], stream.size() - at);
    crc.Add(stream.data() + at, n, [&running] { return static_cast<uint32_t>(running); });
    running = crc32(running, reinterpret_cast<const Bytef*>(stream.data() + at), static_cast<uInt>(n * 4));
    at += n;
  }
  return crc;
}

std::vector<uint64_t> Samples(const std::vector<uint32_t>& sectors) {
  std::vector<uint64_t> samples;
  for (uint32_t s : sectors) samples.push_back(uint64_t{s} * test::kSector);
  return samples;
}

// The published CRCs of the synthetic image: as ripped, and with the
// windows moved by +667 and -1200, which the search then finds there.
TEST(CtdbCrc, PublishedNumbers) {
  struct Case {
    const char* layout;
    std::vector<uint32_t> starts;  // sectors
    uint32_t end;
    int32_t offset;
    uint32_t disc;
    std::vector<uint32_t> tracks;
  } cases[] = {
      {"0:1500:3100:4003", {0, 1500, 3100}, 4003, 0, 0xf65f02e5, {0x6768d210, 0xcf7d5d93, 0x590b0629}},
      {"0:1500:3100:4003", {0, 1500, 3100}, 4003, 667, 0x2c450ae1, {0x86fe128f, 0x5096c79e, 0x763f9407}},
      {"0:1500:3100:4003", {0, 1500, 3100}, 4003, -1200, 0xe7020bb6, {0xaf619f65, 0xa7ed0b52, 0xcac13835}},
      {"32:1532:3132:4035", {32, 1532, 3132}, 4035, 0, 0x475099e2, {0x15fe55e6, 0x322e54b9, 0x93e14be2}},
      {"0:4003", {0}, 4003, 0, 0xf65f02e5, {0xf65f02e5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " at " + std::to_string(c.offset));
    const Words image = test::FormulaImage(c.end);
    CtdbCrc crc = PassOver(image, Samples(c.starts), uint64_t{c.end} * test::kSector);
    if (c.offset == 0) {
      EXPECT_EQ(crc.DiscCrc(), c.disc);
      for (size_t k = 0; k < c.tracks.size(); ++k) EXPECT_EQ(crc.TrackCrc(k), c.tracks[k]) << "track " << k + 1;
    }
    EXPECT_EQ(crc.DiscCrcs().At(c.offset), c.disc);
    EXPECT_EQ(crc.DiscCrcs().Find(c.disc), c.offset);
    for (size_t k = 0; k < c.tracks.size(); ++k) {
      if (c.tracks.size() == 1) break;  // a single track is the disc, searched as the disc
      EXPECT_EQ(crc.TrackCrcs(k).At(c.offset), c.tracks[k]) << "track " << k + 1;
      EXPECT_EQ(crc.TrackCrcs(k).Find(c.tracks[k]), c.offset) << "track " << k + 1;
    }
  }
}

// A small disc of noise with audio before track 1 and a short middle track:
// at every offset of the disc's reach and of the tracks', the CRC is zlib's
// over the moved window, up to the extremes +-5879 and +-2939 and no
// further. The audio's length is a whole number of 10-sector rows in one
// case (1 to 2 rows left out at the end: here exactly 1) and not in the
// other.
TEST(CtdbCrc, EveryOffsetIsTheMovedWindow) {
  struct Case {
    std::vector<uint32_t> starts;  // sectors
    uint32_t end;
    uint32_t image;  // sectors in the stream
  } cases[] = {
      {{12, 40, 55}, 72, 80},  // 60 sectors of audio: E = 10 sectors
      {{3, 31, 46}, 70, 70},   // 67 sectors: E = 17 sectors
  };
  uint32_t seed = 90;
  for (const Case& c : cases) {
    SCOPED_TRACE(seed);
    const Words stream = test::Noise(uint64_t{c.image} * test::kSector, seed++);
    const std::vector<uint64_t> starts = Samples(c.starts);
    const uint64_t end = uint64_t{c.end} * test::kSector;
    const test::PlainWindows w = test::WindowsOf(starts, end);
    CtdbCrc crc = PassOver(stream, starts, end);
    ASSERT_EQ(crc.Geometry().Disc().begin, w.discBegin);
    ASSERT_EQ(crc.Geometry().Disc().end, w.discEnd);
    ASSERT_EQ((w.discEnd - w.discBegin) % 5880, 0u);
    const OffsetCrcs disc = crc.DiscCrcs();
    for (int32_t offset = -kCtdbDiscReach; offset <= kCtdbDiscReach; ++offset) {
      ASSERT_EQ(disc.At(offset), test::PlainCrc(stream, w.discBegin, w.discEnd, offset)) << offset;
    }
    EXPECT_FALSE(disc.At(5880));
    EXPECT_FALSE(disc.At(-5880));
    for (size_t k = 0; k < starts.size(); ++k) {
      const OffsetCrcs track = crc.TrackCrcs(k);
      const auto [begin, stop] = w.tracks[k];
      for (int32_t offset = -kCtdbTrackReach; offset <= kCtdbTrackReach; ++offset) {
        ASSERT_EQ(track.At(offset), test::PlainCrc(stream, begin, stop, offset)) << "track " << k + 1 << " " << offset;
      }
      EXPECT_FALSE(track.At(2940));
      EXPECT_FALSE(track.At(-2940));
    }
  }
}

// Audio that repeats every 200 samples matches its own CRC at offsets 200
// apart: the search takes the nearest, and of -100 and +100 the negative.
TEST(CtdbCrc, SearchTakesTheNearestOffset) {
  Words stream(60 * test::kSector);
  for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<SampleWord>(i % 200 * 0x00010003u + 1);
  CtdbCrc crc = PassOver(stream, {0, 20 * test::kSector}, stream.size());
  const OffsetCrcs disc = crc.DiscCrcs();
  EXPECT_EQ(disc.Find(*disc.At(0)), 0);
  EXPECT_EQ(disc.Find(*disc.At(600)), 0);
  EXPECT_EQ(disc.Find(*disc.At(100)), -100);
  EXPECT_EQ(disc.Find(*disc.At(-5700)), -100);
  EXPECT_FALSE(disc.Find(test::PlainCrc(test::Noise(6000, 1), 0, 6000)));
  // Digital silence: every offset alike.
  Words silence(60 * test::kSector, 0);
  const test::PlainWindows w = test::WindowsOf({0}, silence.size());
  EXPECT_EQ(PassOver(silence, {0}, silence.size()).DiscCrcs().Find(test::PlainCrc(silence, w.discBegin, w.discEnd)), 0);
}

}  // namespace
}  // namespace kelvo::arcue
