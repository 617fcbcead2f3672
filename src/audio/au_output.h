// The abstract sink of the audio engine. It owns a worker thread that pulls
// blocks from its Input while a run lasts, and reports progress, completion
// and failure through three events, which the process-wide event thread has
// run on the user-interface thread, one at a time, in posting order.
//
// Public calls come from the user-interface thread. A derived sink
// implements PrepareOutput, OutputBlock and FinishOutput (all run on the
// worker thread) and calls ShutDown() first thing in its destructor, so that
// no run still calls into it while it is taken apart.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "audio/au_input.h"
#include "audio/au_thread.h"
#include "audio/component.h"
#include "audio/output_event.h"
#include "audio/run_state.h"
#include "audio/thread_priority.h"

namespace kelvo {

class TEventHandler;

class TAuOutput : public TComponent {
 public:
  TAuOutput();
  ~TAuOutput() override;

  TAuInput* Input() const { return FInput; }
  // During a run: stops it synchronously, takes the new input and starts a
  // run with it. Otherwise it only takes it.
  virtual void SetInput(TAuInput* input);

  // Starts a run on the worker thread. Raises EAuException "Component is
  // Busy" during a run and "Input is not assigned" without an input.
  void Run();
  // Asynchronous: asks the run to end after the current block; OnDone
  // follows. Synchronous: returns once the run has ended, delivering pending
  // user-interface calls meanwhile; OnDone is not delivered for that run.
  void Stop(bool Asynchronous = true);

  // The input's position in percent of its size, halves rounded to even;
  // -1 when the size is unknown, 0 without an input.
  int32_t Progress() const;

  void SetWorkerPriority(TThreadPriority priority) { FWorker->SetPriority(priority); }
  TThreadPriority WorkerPriority() const { return FWorker->Priority(); }

  std::string ErrorText() const;
  bool Busy() const { return run_.Busy(); }
  bool StopIssued() const { return run_.StopIssued(); }

  void SetOnDone(OutputDoneEvent handler);
  void SetOnProgress(OutputProgressEvent handler);
  void SetOnThreadException(ThreadExceptionEvent handler);
  OutputDoneEvent OnDone() const;
  OutputProgressEvent OnProgress() const;
  ThreadExceptionEvent OnThreadException() const;

  // Whether the sink is being destroyed; events then are not delivered.
  bool Dying() const { return run_.Dying(); }

 protected:
  // Opens the output and begins the input's reading.
  virtual void PrepareOutput() = 0;
  // Moves one block; false when there is nothing more.
  virtual bool OutputBlock(bool Abort) = 0;
  // Completes and closes the output and ends the input's reading.
  virtual void FinishOutput() = 0;

  // Forgets the input when it is destroyed.
  void Notification(TComponent* removed) override;

  // Stops the run, ends the worker and waits until no event of this sink is
  // being delivered. Idempotent.
  void ShutDown();

  bool OutputOpen() const { return run_.OutputOpen(); }

 private:
  friend class TAuThread;
  friend class TEventHandler;

  void StoreInput(TAuInput* input);
  void SetErrorText(const std::string& text);

  TEventHandler& events_;
  std::atomic<TAuInput*> FInput{nullptr};
  mutable std::mutex stateLock_;  // ErrorText and the handlers
  std::string FErrorText;
  OutputDoneEvent FOnDone;
  OutputProgressEvent FOnProgress;
  ThreadExceptionEvent FOnThreadException;
  bool shutDown_ = false;
  // Declared before the worker, whose thread uses it from its start to its
  // end.
  RunState run_;
  std::unique_ptr<TAuThread> FWorker;
};

}  // namespace kelvo
