// The albums of a --jobs batch, each folder's sheets checked by a worker:
// this same program started for those sheets alone, in a process group of
// its own, handing back its rows as JSON lines on a pipe. At most `jobs`
// workers run at once; one folder is one worker, so two sheets of one
// folder never run at once.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace kelvo {

// The stop signals the program received; while `forwarding` is set they are
// passed on to the workers instead of ending the program.
struct StopSignals {
  volatile std::sig_atomic_t count = 0;
  volatile std::sig_atomic_t forwarding = 0;
};

class AlbumWorkers {
 public:
  // A line a worker wrote, and the work folder of a worker that ended.
  using LineHandler = std::function<void(const std::string& line)>;
  using EndHandler = std::function<void(const std::string& workFolder, const std::vector<std::string>& sheets)>;

  // options: what every worker is started with before its sheets;
  // workRoot: a folder of this run's own, for the workers' folders.
  AlbumWorkers(std::vector<std::string> options, std::string workRoot, int jobs);

  // Checks every folder's sheets; returns when every worker has ended.
  // After a stop signal no worker is started, and each signal is passed to
  // the running ones; so is it when keepStarting() turns false.
  void Run(const std::vector<std::vector<std::string>>& folders, StopSignals& stop, const LineHandler& onLine,
           const EndHandler& onEnd, const std::function<bool()>& keepStarting);

 private:
  struct Worker {
    pid_t pid = -1;
    UniqueFd rows;
    std::string pending;  // a line not yet complete
    std::string workFolder;
    size_t folder = 0;
  };

  bool Start(const std::vector<std::string>& sheets, size_t folder, Worker& worker);
  // Reads what the worker wrote; false at its end.
  bool Read(Worker& worker, const LineHandler& onLine);
  void Wait(Worker& worker);
  void PassOn(int signal);

  std::vector<std::string> options_;
  std::string workRoot_;
  int jobs_;
  std::vector<Worker> running_;
  int started_ = 0;
};

}  // namespace kelvo
