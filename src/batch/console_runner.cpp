#include "batch/console_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/message_loop.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"

extern char** environ;

namespace kelvo {

namespace {

constexpr int kWaitStepMs = 100;
constexpr size_t kChunk = 2400;

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* Get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Reads what the pipe holds now; false at its end.
bool ReadAvailable(int fd, std::string& output) {
  char chunk[kChunk];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      output.append(chunk, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0;  // EAGAIN: more may come; 0: the writers are gone
  }
}

// A pipe whose ends are above the standard descriptors and the one the
// verifier writes its findings to, so that putting an end in place in the
// child never meets a descriptor of the same number.
bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd.Reset(::fcntl(fds[0], F_DUPFD_CLOEXEC, 10));
  writeEnd.Reset(::fcntl(fds[1], F_DUPFD_CLOEXEC, 10));
  ::close(fds[0]);
  ::close(fds[1]);
  return readEnd && writeEnd;
}

// The findings descriptor in the verifier.
constexpr int kFindingsFd = 3;

// Starts the verifier with stdout on the pipe, its findings (when asked for)
// on descriptor 3 and stdin on /dev/null; the error number on failure, 0 on
// success.
int Spawn(const std::string& verifierPath, const std::string& cuePath, int outWrite, int findingsWrite, pid_t& pid) {
  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(actions.Get(), outWrite, STDOUT_FILENO);
  std::string name = FileNameOf(verifierPath);
  std::vector<std::string> args = {name};
  if (findingsWrite >= 0) {
    ::posix_spawn_file_actions_adddup2(actions.Get(), findingsWrite, kFindingsFd);
    args.insert(args.end(), {"--json-fd", std::to_string(kFindingsFd)});
  }
  // "--": a sheet whose name starts with '-' is never taken for an option.
  args.insert(args.end(), {"--", cuePath});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return ::posix_spawn(&pid, verifierPath.c_str(), actions.Get(), nullptr, argv.data(), environ);
}

// A child takes its scheduling policy from the thread that starts it, and
// posix_spawn cannot ask for SCHED_IDLE itself: a short-lived thread at idle
// priority starts the low-priority verifier.
int SpawnAtIdlePriority(const std::string& verifierPath, const std::string& cuePath, int outWrite, int findingsWrite,
                        pid_t& pid) {
  int result = 0;
  std::thread starter([&] {
    sched_param param{};
    ::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &param);
    result = Spawn(verifierPath, cuePath, outWrite, findingsWrite, pid);
  });
  starter.join();
  return result;
}

// One pipe the verifier writes to, read while it runs.
struct Drain {
  int fd = -1;
  std::string* text = nullptr;
  bool open = true;
};

// Collects both outputs until the verifier has ended, processing messages
// between the steps; then takes what it left in the pipes.
// Returns the exit status, or -1 when the verifier ended otherwise.
int CollectUntilExit(pid_t pid, std::vector<Drain>& drains) {
  // A process descriptor wakes the wait as soon as the verifier ends; where
  // the kernel has none, the 100 ms steps still notice it.
  UniqueFd ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  int status = 0;
  for (;;) {
    std::vector<pollfd> wait;
    for (const Drain& d : drains) wait.push_back({d.open ? d.fd : -1, POLLIN, 0});
    wait.push_back({ended.Get(), POLLIN, 0});
    if (::poll(wait.data(), wait.size(), kWaitStepMs) > 0) {
      for (size_t i = 0; i < drains.size(); ++i) {
        if (wait[i].revents) drains[i].open = ReadAvailable(drains[i].fd, *drains[i].text);
      }
    }
    ProcessMessages();
    pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    if (reaped < 0 && errno != EINTR) return -1;
    if (reaped == pid) break;
  }
  for (Drain& d : drains) {
    if (d.open) ReadAvailable(d.fd, *d.text);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool RunConsole(const std::string& verifierPath, const std::string& cuePath, std::string& output,
                const ConsoleOptions& options, const TLogFile* log, int* exitCode, std::string* findings) {
  auto note = [log](std::string_view message) {
    if (log) log->AddStamped(kStampClose, message);
  };
  note(" RunConsole -> run arcue");
  UniqueFd outRead, outWrite, findingsRead, findingsWrite;
  if (!MakePipe(outRead, outWrite) || (findings && !MakePipe(findingsRead, findingsWrite))) return false;

  pid_t pid = 0;
  int findingsFd = findings ? findingsWrite.Get() : -1;
  int error = options.lowPriority ? SpawnAtIdlePriority(verifierPath, cuePath, outWrite.Get(), findingsFd, pid)
                                  : Spawn(verifierPath, cuePath, outWrite.Get(), findingsFd, pid);
  // The child holds the only write ends now.
  outWrite.Reset();
  findingsWrite.Reset();
  if (error != 0) {
    note(" RunConsole -> error create process");
    if (log) log->AddLine("ErrorCode - " + std::to_string(error));
    return false;
  }
  std::vector<Drain> drains = {{outRead.Get(), &output}};
  if (findings) drains.push_back({findingsRead.Get(), findings});
  for (const Drain& d : drains) ::fcntl(d.fd, F_SETFL, O_NONBLOCK);
  int status = CollectUntilExit(pid, drains);
  if (exitCode) *exitCode = status;
  note(" RunConsole -> arcue / done");
  return true;
}

}  // namespace kelvo
