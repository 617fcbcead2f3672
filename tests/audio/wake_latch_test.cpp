// Where the worker parks: a wake that comes before the park is kept.
#include "audio/wake_latch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace kelvo {
namespace {

using namespace std::chrono_literals;

// Parks on another thread; the future holds Park's result.
std::future<bool> ParkAsync(WakeLatch& latch) {
  return std::async(std::launch::async, [&] { return latch.Park(); });
}

TEST(WakeLatch, WakeBeforeParkIsKept) {
  WakeLatch latch;
  latch.Wake();
  EXPECT_FALSE(latch.Parked());
  auto parked = ParkAsync(latch);
  ASSERT_EQ(parked.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(parked.get());
  // The kept wake was used up: the next park waits.
  auto next = ParkAsync(latch);
  for (int i = 0; i < 5000 && !latch.Parked(); ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(latch.Parked());
  EXPECT_EQ(next.wait_for(50ms), std::future_status::timeout);
  latch.Wake();
  EXPECT_TRUE(next.get());
}

TEST(WakeLatch, StartsParkedAndReleaseEndsEveryPark) {
  WakeLatch latch;
  EXPECT_TRUE(latch.Parked());
  auto parked = ParkAsync(latch);
  EXPECT_EQ(parked.wait_for(50ms), std::future_status::timeout);
  latch.Release();
  EXPECT_FALSE(parked.get());
  EXPECT_FALSE(latch.Park());
}

TEST(WakeLatch, RetireEndsOneParkAndKeepsTheWakeForTheNext) {
  WakeLatch latch;
  latch.Retire();
  latch.Wake();
  EXPECT_FALSE(latch.Park());  // the retired thread leaves
  EXPECT_TRUE(latch.Park());   // its successor takes the wake
}

}  // namespace
}  // namespace kelvo
