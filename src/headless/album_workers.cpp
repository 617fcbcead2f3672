/*
 * Runs a batch's folders on up to jobs worker processes, each a fresh spawn of this program with
 * an order socket as standard input and a row pipe on descriptor 3. Run loops: it passes on new
 * stop signals, gives idle workers the next folder through GiveWork, starts workers until jobs are
 * running, then polls the row pipes. Read splits what a pipe brings into lines, hands rows to
 * onLine and turns the done line into onEnd. A pipe at its end makes Run reap that worker and end
 * any folder it held. Closing a worker's order channel is what tells it to finish.
 */
#include "headless/album_workers.h"

#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

#include "headless/row_json.h"
#include "platform/paths.h"

namespace kelvo {

namespace {

// The worker is told this number through --row-pipe.
constexpr int kRowDescriptor = 3;  // where a worker finds its pipe
constexpr int kPollMs = 100;       // how often stop signals are looked at
// At most 64 KiB is read from each readable pipe per poll round; the rest waits for the next
// round.
constexpr size_t kReadSize = 65536;

// The pointers point into strings and end with the null argv needs, so strings must stay alive and
// unresized until the spawn call returns, as argv does in Start.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A pipe whose ends are above the descriptor the worker gets, so that
// moving the write end there always clears its close-on-exec flag.
bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
  int fds[2];
  // The close-on-exec flag keeps every batch descriptor out of every worker; only the dup2 actions
  // in Start hand descriptors on.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  UniqueFd r(fds[0]), w(fds[1]);
  // F_DUPFD_CLOEXEC takes the lowest free descriptor at 4 or above; r and w hold the first
  // descriptors so they are closed on return, leaving only the copies.
  readEnd = UniqueFd(::fcntl(r.Get(), F_DUPFD_CLOEXEC, kRowDescriptor + 1));
  writeEnd = UniqueFd(::fcntl(w.Get(), F_DUPFD_CLOEXEC, kRowDescriptor + 1));
  return readEnd && writeEnd;
}

// posix_spawn's attributes and file actions, released on every path.
struct SpawnSetup {
  SpawnSetup() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
};

// A worker's standard input: a socket, so that an order to a worker that has
// ended fails with EPIPE instead of raising SIGPIPE. Both ends lie above
// the descriptors the worker gets, like the pipe's.
bool MakeOrderChannel(UniqueFd& batchEnd, UniqueFd& workerEnd) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  UniqueFd b(fds[0]), w(fds[1]);
  batchEnd = UniqueFd(::fcntl(b.Get(), F_DUPFD_CLOEXEC, kRowDescriptor + 1));
  workerEnd = UniqueFd(::fcntl(w.Get(), F_DUPFD_CLOEXEC, kRowDescriptor + 1));
  // Shutting down the batch end's reading side leaves the channel one way: the batch writes orders
  // and the worker reads them.
  return batchEnd && workerEnd && ::shutdown(batchEnd.Get(), SHUT_RD) == 0;
}

// Loops over partial sends and EINTR; MSG_NOSIGNAL turns a vanished worker into an EPIPE error,
// and any error or zero send gives false.
bool SendAll(int fd, const std::string& text) {
  for (size_t sent = 0; sent < text.size();) {
    ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string OrderLine(const WorkerOrder& order) {
  return PackedLine({{"workFolder", order.workFolder}, {"sheets", order.sheets}});
}

// On false, order may be partly filled; every sheet must be a string, or the whole line is
// refused.
bool ReadOrderLine(const std::string& line, WorkerOrder& order) {
  nlohmann::json value = UnpackLine(line);
  if (!value.is_object() || !value["workFolder"].is_string() || !value["sheets"].is_array()) return false;
  order.workFolder = value["workFolder"].get<std::string>();
  order.sheets.clear();
  for (const auto& sheet : value["sheets"]) {
    if (!sheet.is_string()) return false;
    order.sheets.push_back(sheet.get<std::string>());
  }
  return true;
}

AlbumWorkers::AlbumWorkers(std::vector<std::string> options, std::string workRoot, int jobs)
    : options_(std::move(options)), workRoot_(std::move(workRoot)), jobs_(jobs) {}

bool AlbumWorkers::Start(Worker& worker) {
  UniqueFd writeEnd, readEnd;
  // argv comes out as, for example with options_ {"--idle"}: kelvo-batch --row-pipe 3
  // --work-folder <workRoot> --idle.
  if (!MakePipe(worker.rows, writeEnd) || !MakeOrderChannel(worker.orders, readEnd)) return false;
  std::vector<std::string> argv = {"kelvo-batch", "--row-pipe", std::to_string(kRowDescriptor), "--work-folder",
                                   workRoot_};
  argv.insert(argv.end(), options_.begin(), options_.end());

  // Its own process group, so that a stop reaches the worker and its
  // decoder and verifier together, as Ctrl+C reaches a batch of one job.
  SpawnSetup setup;
  sigset_t none;
  sigemptyset(&none);
  // Group 0 makes the worker's pid its group id, which is what lets PassOn signal -pid.
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  // An empty mask keeps signals the batch blocks from staying blocked in the worker.
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  // The dup2 copies in the child drop close-on-exec, so only stdin and descriptor 3 survive the
  // exec.
  posix_spawn_file_actions_adddup2(&setup.actions, readEnd.Get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.Get(), kRowDescriptor);
  auto args = Pointers(argv);
  // /proc/self/exe re-runs this same program binary; worker.pid is meaningful only when the spawn
  // returns 0.
  return posix_spawn(&worker.pid, "/proc/self/exe", &setup.actions, &setup.attributes, args.data(), environ) == 0;
}

// Each folder taken gets a fresh work folder named by started_, counted over all workers: the
// first is workRoot/1, the next workRoot/2. If mkdir or the send fails, that folder ends through
// onEnd and the next one is tried.
void AlbumWorkers::GiveWork(Worker& worker, const std::vector<std::vector<std::string>>& folders, bool starting,
                            const EndHandler& onEnd) {
  while (starting && next_ < folders.size()) {
    size_t folder = next_++;
    worker.workFolder = JoinPath(workRoot_, std::to_string(++started_));
    std::string line = OrderLine({worker.workFolder, folders[folder]}) + "\n";
    if (::mkdir(worker.workFolder.c_str(), 0700) == 0 && SendAll(worker.orders.Get(), line)) {
      worker.folder = folder;
      return;
    }
    onEnd(worker.workFolder, folders[folder]);
  }
  worker.orders = UniqueFd();  // no more work: the worker ends
}

bool AlbumWorkers::Read(Worker& worker, const std::vector<std::vector<std::string>>& folders, const LineHandler& onLine,
                        const EndHandler& onEnd) {
  char buffer[kReadSize];
  // One read per call, only after poll saw the pipe readable.
  ssize_t got = ::read(worker.rows.Get(), buffer, sizeof(buffer));
  // Interrupted or empty reads keep the worker; any other error is taken as its end.
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  if (got == 0) return false;
  worker.pending.append(buffer, static_cast<size_t>(got));
  // Lines can arrive split across reads; pending keeps the tail. Example: "r1\nr2" then "\ndone\n"
  // tells r1, then r2, then ends the folder.
  for (size_t end; (end = worker.pending.find('\n')) != std::string::npos;) {
    std::string line = worker.pending.substr(0, end);
    worker.pending.erase(0, end + 1);
    if (line != kFolderDone) {
      onLine(line);
    } else if (worker.folder) {
      onEnd(worker.workFolder, folders[*worker.folder]);
      worker.folder.reset();
    }
  }
  return true;
}

void AlbumWorkers::Wait(Worker& worker) {
  if (worker.pid <= 0) return;
  // The exit status is not kept; the retry only covers EINTR.
  while (::waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  // -1 marks the worker reaped, so PassOn and a second Wait leave it alone.
  worker.pid = -1;
}

void AlbumWorkers::PassOn(int signal) {
  for (const Worker& worker : running_) {
    if (worker.pid > 0) ::kill(-worker.pid, signal);
  }
}

void AlbumWorkers::Run(const std::vector<std::vector<std::string>>& folders, StopSignals& stop,
                       const LineHandler& onLine, const EndHandler& onEnd, const std::function<bool()>& keepStarting) {
  stop.forwarding = 1;
  // Counts the signals already passed on, so each one goes on once: if count jumps from 0 to 3,
  // SIGINT, then SIGTERM twice.
  int passedOn = 0;
  next_ = 0;
  while (true) {
    // The first signal stops each worker's row; a second one ends them at once.
    for (; passedOn < stop.count; ++passedOn) PassOn(passedOn == 0 ? SIGINT : SIGTERM);
    // keepStarting is asked only while no stop signal has come.
    bool starting = stop.count == 0 && keepStarting();
    for (Worker& worker : running_) {
      // With starting false, GiveWork closes the idle worker's input instead of giving work.
      if (!worker.folder && worker.orders) GiveWork(worker, folders, starting, onEnd);
    }
    while (starting && running_.size() < static_cast<size_t>(jobs_) && next_ < folders.size()) {
      Worker worker;
      if (Start(worker)) {
        GiveWork(worker, folders, starting, onEnd);
        running_.push_back(std::move(worker));
      } else {
        // A worker that cannot be started ends its folder with an empty work folder.
        onEnd("", folders[next_++]);
      }
    }
    // Ends only after every worker has been reaped.
    if (running_.empty()) break;
    std::vector<pollfd> fds;
    for (const Worker& worker : running_) fds.push_back({worker.rows.Get(), POLLIN, 0});
    // A timeout, an error or an interrupting signal goes back to the top, so new signals are
    // passed on within kPollMs.
    if (::poll(fds.data(), fds.size(), kPollMs) <= 0) continue;
    // Going backwards keeps the indexes not yet visited valid after erase; fds[i] still matches
    // running_[i].
    for (size_t i = fds.size(); i-- > 0;) {
      if (fds[i].revents == 0 || Read(running_[i], folders, onLine, onEnd)) continue;
      Wait(running_[i]);
      // A worker that ended mid-folder still ends its folder.
      if (running_[i].folder) onEnd(running_[i].workFolder, folders[*running_[i].folder]);
      running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  stop.forwarding = 0;
}

}  // namespace kelvo
