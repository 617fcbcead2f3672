// The console verifier run on one CUE sheet as a process of its own. Its
// standard output (and, when asked for, its findings) are read on a thread
// of their own while it runs, so output of any size never blocks it; the
// outcome is handed to the user-interface thread when it has ended.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kelvo {

struct VerifierOptions {
  bool lowPriority = false;  // the verifier runs under SCHED_IDLE
  bool findings = false;     // ask it for its findings as JSON (KELVO_FINDINGS_FD=3)
  bool ctdb = true;          // let it ask CTDB too (KELVO_CTDB=0 otherwise)
};

struct VerifierOutcome {
  bool started = false;
  int spawnError = 0;  // the error number when it could not be started
  int exitCode = -1;   // its exit status; -1 when it did not exit normally
  std::string output;
  std::string findings;
};

class VerifierProcess {
 public:
  using Done = std::function<void(VerifierOutcome outcome)>;

  VerifierProcess() = default;
  // A verifier still running is killed; its outcome is never handed over.
  ~VerifierProcess();
  VerifierProcess(const VerifierProcess&) = delete;
  VerifierProcess& operator=(const VerifierProcess&) = delete;

  // Starts verifierPath with the sheet's absolute path as its only argument
  // (no shell), /dev/null as its standard input. Returns the error number when it could not be
  // started (done is then never called), 0 otherwise; done runs on the
  // user-interface thread once the verifier has ended and its outputs are
  // read.
  int Start(const std::string& verifierPath, const std::string& cuePath, const VerifierOptions& options, Done done);
  // Sends a signal to the verifier while it runs.
  void Signal(int signal);

 private:
  void Watch(std::shared_ptr<std::atomic<bool>> abandoned, Done done);

  std::mutex lock_;
  pid_t pid_ = -1;    // guarded by lock_; -1 once reaped
  int outRead_ = -1;  // owned by the watching thread once it runs
  int findingsRead_ = -1;
  std::shared_ptr<std::atomic<bool>> abandoned_;
  std::thread watcher_;
};

}  // namespace kelvo
