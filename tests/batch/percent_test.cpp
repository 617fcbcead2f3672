#include "batch/percent.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(Percent, RoundsHalvesToEven) {
  struct Case {
    long long total, part;
    int expected;
  } cases[] = {{8, 1, 12},  {8, 2, 25}, {8, 3, 38}, {8, 5, 62}, {8, 7, 88}, {8, 8, 100}, {200, 1, 0},
               {200, 3, 2}, {3, 1, 33}, {3, 2, 67}, {0, 0, 0},  {0, 5, 0},  {5, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(Percent(c.total, c.part), c.expected) << c.part << "/" << c.total;
}

}  // namespace
}  // namespace kelvo
