// Calls onto the user-interface thread. A thread that needs something done on
// the user-interface thread queues a call and blocks until that thread has
// run it; the user-interface thread runs what is queued whenever it processes
// messages.
#pragma once

#include <chrono>
#include <functional>

namespace kelvo {

// Marks the calling thread as the user-interface thread. Without a mark, the
// first thread that runs or waits for the queue is taken.
void MarkUiThread();
bool IsUiThread();

// Runs fn on the user-interface thread and returns when it has run. Called on
// the user-interface thread itself, it runs fn at once. An exception that fn
// throws is reported through ReportUnhandledException and not passed back.
void CallOnUiThread(const std::function<void()>& fn);

// Queues fn for the user-interface thread and returns at once; it runs
// there, in queuing order with the blocking calls, the next time that thread
// processes messages. Any thread.
void PostToUiThread(std::function<void()> fn);

// On the user-interface thread: runs every queued call, in queuing order.
// Returns whether any call ran.
bool RunPendingUiCalls();

// Blocks the user-interface thread until a call is queued or the time-out
// passes. Returns whether a call is pending.
bool WaitForUiCall(std::chrono::milliseconds timeout);

// On the user-interface thread: runs queued calls until done() holds,
// sleeping in between. done() is checked first, and again after each batch
// of calls and after each WakeUiThread(); a thread that makes it true must
// call WakeUiThread() afterwards. This is how the user-interface thread waits
// for another thread that may itself be waiting to have a call run.
void RunUiCallsUntil(const std::function<bool()>& done);

// Has RunUiCallsUntil check its condition again. Any thread.
void WakeUiThread();

// Hook run (on the queuing thread) each time a call is queued, so that a GUI
// event loop can be woken. Null clears it.
void SetUiCallWakeHook(std::function<void()> hook);

}  // namespace kelvo
