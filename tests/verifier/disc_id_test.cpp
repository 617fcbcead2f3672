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

}  // namespace
}  // namespace kelvo::arcue
