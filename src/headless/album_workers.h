// The albums of a --jobs batch, checked by workers: this same program, each
// in a process group of its own, at most `jobs` of them. A worker is given
// one folder's sheets at a time (an order on its standard input), hands back
// their rows as lines on a pipe and then kFolderDone, and is given the next
// folder; it ends when its input closes. One folder goes to one worker, so
// two sheets of one folder never run at once. A worker lives for many
// folders so that the decoder libraries it loads are loaded once.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace kelvo {

// The line a worker writes when it has checked a folder's sheets (no packed
// row is this line).
inline constexpr const char* kFolderDone = "done";

// What a worker is given for one folder: the folder of this run's own for
// its process log and report, and the sheets.
struct WorkerOrder {
  std::string workFolder;
  std::vector<std::string> sheets;
};
std::string OrderLine(const WorkerOrder& order);
// The order on a line; false when the line is none.
bool ReadOrderLine(const std::string& line, WorkerOrder& order);

// The stop signals the program received; while `forwarding` is set they are
// passed on to the workers instead of ending the program.
struct StopSignals {
  volatile std::sig_atomic_t count = 0;
  volatile std::sig_atomic_t forwarding = 0;
};

class AlbumWorkers {
 public:
  // A line a worker wrote, and the work folder and sheets of a folder that
  // ended (the work folder is "" when no worker could be started for it).
  using LineHandler = std::function<void(const std::string& line)>;
  using EndHandler = std::function<void(const std::string& workFolder, const std::vector<std::string>& sheets)>;

  // options: what every worker is started with;
  // workRoot: a folder of this run's own, for the folders' work folders.
  AlbumWorkers(std::vector<std::string> options, std::string workRoot, int jobs);

  // Checks every folder's sheets; returns when every worker has ended.
  // After a stop signal no folder is given out any more, and each signal is
  // passed to the running workers; no folder either once keepStarting()
  // turns false.
  void Run(const std::vector<std::vector<std::string>>& folders, StopSignals& stop, const LineHandler& onLine,
           const EndHandler& onEnd, const std::function<bool()>& keepStarting);

 private:
  struct Worker {
    pid_t pid = -1;
    UniqueFd rows;        // what the worker writes
    UniqueFd orders;      // its standard input; closed when no folder is left
    std::string pending;  // a line not yet complete
    std::string workFolder;
    std::optional<size_t> folder;  // the folder it is checking
  };

  bool Start(Worker& worker);
  // Gives an idle worker the next folder, or closes its input when none is
  // left to start; a folder that cannot be given ends at once.
  void GiveWork(Worker& worker, const std::vector<std::vector<std::string>>& folders, bool starting,
                const EndHandler& onEnd);
  // Reads what the worker wrote; false at its end.
  bool Read(Worker& worker, const std::vector<std::vector<std::string>>& folders, const LineHandler& onLine,
            const EndHandler& onEnd);
  void Wait(Worker& worker);
  void PassOn(int signal);

  std::vector<std::string> options_;
  std::string workRoot_;
  int jobs_;
  std::vector<Worker> running_;
  int started_ = 0;
  size_t next_ = 0;  // the next folder to give
};

}  // namespace kelvo
