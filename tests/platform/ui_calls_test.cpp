/*
 * Tests for handing a closure from a worker thread to the UI thread, with the test thread acting
 * as the UI thread. CallOnUiThread blocks its caller until the closure has run. WaitForUiCall and
 * WaitMessage let the UI side wait for queued work, and ProcessMessages or RunPendingUiCalls drain
 * it. A call made on the UI thread itself runs at once, and an exception thrown by a queued call
 * goes to the reporter set by SetUnhandledExceptionReporter while the caller continues.
 */
#include "platform/ui_calls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/message_loop.h"
#include "platform/unhandled_exception.h"

namespace kelvo {
namespace {

TEST(UiCalls, CallerBlocksUntilTheUiThreadRanTheCall) {
  std::atomic<bool> returned{false};
  std::thread::id ranOn;
  std::thread worker([&] {
    CallOnUiThread([&] { ranOn = std::this_thread::get_id(); });
    returned = true;
  });
  // The timeout applies to each attempt, so a slow worker only costs another round of the loop.
  while (!WaitForUiCall(std::chrono::milliseconds(1000))) {
  }
  // Nothing has drained the queue yet, so the worker must still be blocked inside CallOnUiThread.
  EXPECT_FALSE(returned);
  ProcessMessages();
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(UiCalls, CallsFromOneThreadRunInOrder) {
  std::vector<int> order;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // Each call blocks until it has run, so the five pushes reach the vector in the order 0 to 4.
    for (int i = 0; i < 5; ++i) CallOnUiThread([&, i] { order.push_back(i); });
    done = true;
  });
  while (!done) {
    WaitMessage();
    ProcessMessages();
  }
  worker.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(UiCalls, OnTheUiThreadACallRunsAtOnce) {
  bool ran = false;
  CallOnUiThread([&] { ran = true; });
  EXPECT_TRUE(ran);
  // False here shows the call never went through the queue.
  EXPECT_FALSE(RunPendingUiCalls());
}

TEST(UiCalls, AnExceptionIsReportedOnTheUiThreadAndTheCallerGoesOn) {
  std::vector<std::string> reported;
  SetUnhandledExceptionReporter([&](const std::string& text) { reported.push_back(text); });
  std::thread worker([] { CallOnUiThread([] { throw std::runtime_error("handler failed"); }); });
  while (!WaitForUiCall(std::chrono::milliseconds(1000))) {
  }
  RunPendingUiCalls();
  worker.join();
  // `reported` is captured by reference and dies with this test, so the reporter is cleared before
  // returning.
  SetUnhandledExceptionReporter(nullptr);
  EXPECT_EQ(reported, (std::vector<std::string>{"handler failed"}));
}

}  // namespace
}  // namespace kelvo
