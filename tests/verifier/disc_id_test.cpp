#include "disc_id.h"

#include <gtest/gtest.h>

namespace kelvo::arcue {
namespace {

TEST(DiscId, PublishedExamples) {
  struct Case {
    std::vector<uint32_t> offsets;
    uint32_t leadout;
    uint32_t id1, id2, cddb;
    const char* path;
  } cases[] = {
      {{0, 14868, 27120}, 42050, 0x00014846, 0x00044301, 0x10023003, "6/4/8/dBAR-003-00014846-00044301-10023003.bin"},
      {{0}, 279037, 0x000441fd, 0x000883fb, 0x020e8801, "d/f/1/dBAR-001-000441fd-000883fb-020e8801.bin"},
  };
  for (const Case& c : cases) {
    DiscId id = ComputeDiscId(c.offsets, c.leadout);
    EXPECT_EQ(id.id1, c.id1);
    EXPECT_EQ(id.id2, c.id2);
    EXPECT_EQ(id.cddb, c.cddb);
    EXPECT_EQ(id.Path(), c.path);
    EXPECT_EQ(id.FileName(), std::string(c.path).substr(6));
  }
}

// With audio before track 1 the first offset is not 0: it counts as it is
// in id2 (max(offset, 1)) and moves the freedb id's length field.
TEST(DiscId, HiddenTrackOneAudioShiftsTheFirstOffset) {
  DiscId id = ComputeDiscId({32, 14900, 27152}, 42082);
  EXPECT_EQ(id.id1, 32u + 14900 + 27152 + 42082);
  EXPECT_EQ(id.id2, 32u * 1 + 14900 * 2 + 27152 * 3 + 42082 * 4);
  // (182/75)=2, (15050/75)=200, (27302/75)=364: digit sums 2+2+13; length 563-2.
  EXPECT_EQ(id.cddb, (17u << 24) | (561u << 8) | 3u);
}

// Discs with a data track, worked out by hand from the published formulas:
// id1 sums the audio tracks' starts and the lead-out; id2 sums each audio
// track's start (at least 1) times its position on the disc and the
// lead-out times (audio tracks + 1); the freedb id takes every track. The
// track count of the file name is that of the audio tracks.
TEST(DiscId, DataTrackLayouts) {
  struct Case {
    const char* what;
    DiscToc toc;
    uint32_t id1, id2, cddb;
    const char* file;
  } cases[] = {
      // Enhanced CD: audio at 0, 18617 and 35987; the audio session ends at
      // 52000 and the data track runs from 52000 + 11400 = 63400 to 70000, so
      // the lead-out is 70001.
      //   id1 = 0 + 18617 + 35987 + 70001 = 124605
      //   id2 = 1*1 + 18617*2 + 35987*3 + 70001*(3+1) = 1 + 37234 + 107961 + 280004 = 425200
      //   seconds (start + 150) / 75: 2, 250, 481, 847; digit sums 2 + 7 + 13 + 19 = 41 (0x29)
      //   length (70001 + 150) / 75 - 2 = 935 - 2 = 933 (0x3a5); 4 tracks
      {"enhanced",
       {{{1, true, 0}, {2, true, 18617}, {3, true, 35987}, {4, false, 63400}}, 70001},
       124605,
       425200,
       0x2903a504,
       "dBAR-003-0001e6bd-00067cf0-2903a504.bin"},
      // Mixed mode: the data track from 0 to 19999, audio at 20000 and 40000,
      // the lead-out at 60000. The data track's start is left out, and the
      // audio tracks are the disc's second and third.
      //   id1 = 20000 + 40000 + 60000 = 120000
      //   id2 = 20000*2 + 40000*3 + 60000*(2+1) = 40000 + 120000 + 180000 = 340000
      //   seconds: 2, 268, 535; digit sums 2 + 16 + 13 = 31 (0x1f)
      //   length (60000 + 150) / 75 - 2 = 802 - 2 = 800 (0x320); 3 tracks
      {"mixed mode",
       {{{1, false, 0}, {2, true, 20000}, {3, true, 40000}}, 60000},
       120000,
       340000,
       0x1f032003,
       "dBAR-002-0001d4c0-00053020-1f032003.bin"},
  };
  for (const Case& c : cases) {
    DiscId id = ComputeDiscId(c.toc);
    EXPECT_EQ(id.id1, c.id1) << c.what;
    EXPECT_EQ(id.id2, c.id2) << c.what;
    EXPECT_EQ(id.cddb, c.cddb) << c.what;
    EXPECT_EQ(id.FileName(), c.file) << c.what;
  }
}

}  // namespace
}  // namespace kelvo::arcue
