// The worker thread's priority: idle and normal, also in the middle of a run.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <mutex>
#include <vector>

#include "audio/thread_priority.h"
#include "audio/wave_out.h"
#include "support/capabilities.h"
#include "support/temp_dir.h"
#include "synthetic_source.h"

namespace kelvo::test {
namespace {

// A writer on a gated source whose reads record the worker's scheduling
// policy, one entry per block (four blocks a run).
class PriorityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_.blocksAllowed = 0;
    source_.onBlock = [this] {
      std::lock_guard lock(mutex_);
      policies_.push_back(ThreadPolicy(pthread_self()));
    };
  }

  int PolicyOfBlock(size_t block) {
    EXPECT_TRUE(PumpUntil([&] {
      std::lock_guard lock(mutex_);
      return policies_.size() >= block;
    }));
    std::lock_guard lock(mutex_);
    return policies_.size() >= block ? policies_[block - 1] : -1;
  }

  void Start(TWaveOut& writer) {
    writer.SetFileName(dir_ / "KelvoTMP.wav");
    writer.SetInput(&source_);
    writer.Run();
  }

  void Finish(EventRecorder& events, int runs) {
    source_.blocksAllowed = -1;
    ASSERT_TRUE(events.WaitForDones(runs));
    source_.blocksAllowed = 0;
  }

  TempDir dir_;
  SyntheticSource source_{4 * 4096, 4 * 4096};
  std::mutex mutex_;
  std::vector<int> policies_;
};

TEST_F(PriorityTest, SwitchesToIdleInTheMiddleOfARun) {
  TWaveOut writer;
  EventRecorder events(writer);
  EXPECT_EQ(writer.WorkerPriority(), TThreadPriority::tpNormal);
  Start(writer);
  EXPECT_EQ(PolicyOfBlock(1), SCHED_OTHER);
  writer.SetWorkerPriority(TThreadPriority::tpIdle);
  source_.Allow(1);
  EXPECT_EQ(PolicyOfBlock(2), SCHED_IDLE);
  EXPECT_EQ(writer.WorkerPriority(), TThreadPriority::tpIdle);
  Finish(events, 1);
}

TEST_F(PriorityTest, UnprivilegedWorkerLeavesIdleWhenItNextParks) {
  // An ordinary user may not take a thread out of the idle class: without
  // the right to raise priorities and with no nice allowance, the switch
  // back waits for the end of the run, when a fresh thread takes over.
  rlimit saved{};
  getrlimit(RLIMIT_NICE, &saved);
  rlimit none = saved;
  none.rlim_cur = 0;
  setrlimit(RLIMIT_NICE, &none);
  DroppedCapabilities unprivileged({CAP_SYS_NICE});
  {
    TWaveOut writer;
    EventRecorder events(writer);
    writer.SetWorkerPriority(TThreadPriority::tpIdle);
    Start(writer);
    EXPECT_EQ(PolicyOfBlock(1), SCHED_IDLE);
    writer.SetWorkerPriority(TThreadPriority::tpNormal);
    source_.Allow(1);
    EXPECT_EQ(PolicyOfBlock(2), SCHED_IDLE);
    Finish(events, 1);

    writer.Run();
    EXPECT_EQ(PolicyOfBlock(5), SCHED_OTHER);
    Finish(events, 2);

    // Idle again while parked, and back to normal while parked.
    writer.SetWorkerPriority(TThreadPriority::tpIdle);
    writer.SetWorkerPriority(TThreadPriority::tpNormal);
    writer.Run();
    EXPECT_EQ(PolicyOfBlock(9), SCHED_OTHER);
    Finish(events, 3);
  }
  setrlimit(RLIMIT_NICE, &saved);
}

TEST_F(PriorityTest, PrivilegedWorkerLeavesIdleAtOnce) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the right to raise priorities";
  TWaveOut writer;
  EventRecorder events(writer);
  writer.SetWorkerPriority(TThreadPriority::tpIdle);
  Start(writer);
  EXPECT_EQ(PolicyOfBlock(1), SCHED_IDLE);
  writer.SetWorkerPriority(TThreadPriority::tpNormal);
  source_.Allow(1);
  EXPECT_EQ(PolicyOfBlock(2), SCHED_OTHER);
  Finish(events, 1);
}

}  // namespace
}  // namespace kelvo::test
