// The pipeline's run state, driven by hand: the test plays the worker and
// the user-interface thread, a second thread waits like the event thread.
#include "audio/run_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <utility>

namespace kelvo {
namespace {

using namespace std::chrono_literals;

// The worker's side of run 1 up to its end, without parking.
uint64_t RunOnce(RunState& state) {
  state.RequestRun();
  EXPECT_TRUE(state.Park());
  const uint64_t run = state.BeginRun();
  state.CompleteRun(true);
  state.EndRun(run);
  return run;
}

TEST(RunState, IdleWaitIsWokenByEachMoveOfTheWorker) {
  // Nothing polls: the event thread's wait for the worker to be idle after a
  // run ends only when the worker announces one of these.
  const std::pair<const char*, std::function<void(RunState&)>> moves[] = {
      {"parks", [](RunState& state) { state.Park(); }},
      {"begins a later run",
       [](RunState& state) {
         state.RequestRun();
         state.Park();
         state.BeginRun();
       }},
      {"ends for good",
       [](RunState& state) {
         state.Release();
         state.WorkerEnds();
       }},
  };
  for (const auto& [name, move] : moves) {
    SCOPED_TRACE(name);
    RunState state;
    const uint64_t run = RunOnce(state);
    auto waiter = std::async(std::launch::async, [&] { state.WaitIdleAfter(run); });
    EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
    // The binding by name: clang before 16 cannot capture a structured binding.
    auto worker = std::async(std::launch::async, [&state, &move = move] { move(state); });
    EXPECT_EQ(waiter.wait_for(10s), std::future_status::ready);
    // A worker left parked is let go, and a waiter that was never woken too.
    state.Release();
    worker.get();
    state.WorkerEnds();
  }
}

TEST(RunState, RetiredWorkerDoesNotEndThePipeline) {
  RunState state;
  state.Retire();
  EXPECT_FALSE(state.Park());
  state.WorkerEnds();
  EXPECT_FALSE(state.EndedThrough(1));
  state.Release();
  state.WorkerEnds();
  EXPECT_TRUE(state.EndedThrough(1));
}

TEST(RunState, SynchronousStopCoversARunWhoseWakeIsTakenButNotBegun) {
  RunState state;
  state.RequestRun();
  ASSERT_TRUE(state.Park());                         // the worker has taken its wake...
  const uint64_t stopped = state.RequestStop(true);  // ...and not begun the run
  EXPECT_FALSE(state.EndedThrough(stopped));
  const uint64_t run = state.BeginRun();
  EXPECT_EQ(run, stopped);
  EXPECT_TRUE(state.StopRequested());
  state.EndBlockLoop();
  state.CompleteRun(true);
  EXPECT_FALSE(state.PostsDone(run));
  state.EndRun(run);
  EXPECT_TRUE(state.EndedThrough(stopped));
  EXPECT_FALSE(state.Busy());
  EXPECT_FALSE(state.StopIssued());

  // The next run is not silenced, and neither is one an asynchronous stop ends.
  state.RequestRun();
  EXPECT_FALSE(state.StopRequested());
  EXPECT_EQ(state.RequestStop(false), run + 1);
  ASSERT_TRUE(state.Park());
  EXPECT_TRUE(state.PostsDone(state.BeginRun()));
}

}  // namespace
}  // namespace kelvo
