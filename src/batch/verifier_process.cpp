#include "batch/verifier_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>
#include <vector>

#include "platform/paths.h"
#include "platform/ui_calls.h"
#include "platform/unique_fd.h"

extern char** environ;

namespace kelvo {

namespace {

constexpr int kWaitStepMs = 100;
constexpr size_t kChunk = 65536;
// The findings descriptor in the verifier.
constexpr int kFindingsFd = 3;

// A pipe whose ends are above the standard descriptors and the one the
// verifier writes its findings to, so that putting an end in place in the
// child never meets a descriptor of the same number.
bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  UniqueFd r(fds[0]), w(fds[1]);
  readEnd = UniqueFd(::fcntl(r.Get(), F_DUPFD_CLOEXEC, kFindingsFd + 1));
  writeEnd = UniqueFd(::fcntl(w.Get(), F_DUPFD_CLOEXEC, kFindingsFd + 1));
  return readEnd && writeEnd;
}

// The program's environment for the verifier; with findings asked for,
// KELVO_FINDINGS_FD names the descriptor they go to, and KELVO_CTDB=0 keeps
// it from asking CTDB (a verifier that knows neither ignores them).
std::vector<std::string> VerifierEnvironment(bool findings, bool ctdb) {
  constexpr std::string_view kFindingsVariable = "KELVO_FINDINGS_FD=";
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view variable(*entry);
    bool ours = variable.starts_with(kFindingsVariable) || (!ctdb && variable.starts_with("KELVO_CTDB="));
    if (!ours) env.emplace_back(variable);
  }
  if (findings) env.push_back(std::string(kFindingsVariable) + std::to_string(kFindingsFd));
  if (!ctdb) env.emplace_back("KELVO_CTDB=0");
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the verifier in a child of its own with the sheet's absolute path
// as its only argument (no shell; an absolute path is never taken for an
// option): standard input /dev/null, standard output the pipe, the
// findings (when asked for) on descriptor 3. The child dies with the
// thread that starts it (the user-interface thread, which lives as long as
// the program), so a verifier never outlives a program that was killed.
// The child is made with vfork: it borrows the caller's memory until exec
// instead of copying a large program's page tables, so only system calls
// happen in it, with every signal blocked until its handlers are reset.
// The error number on failure, 0 on success.
int Spawn(const std::string& verifierPath, const std::string& cuePath, int outWrite, int findingsWrite,
          const VerifierOptions& options, pid_t& pid) {
  std::vector<std::string> args = {FileNameOf(verifierPath), AbsolutePath(cuePath)};
  std::vector<std::string> env = VerifierEnvironment(findingsWrite >= 0, options.ctdb);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  UniqueFd status;  // the child's exec error, or nothing once exec succeeded
  UniqueFd statusWrite;
  {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
    status.Reset(fds[0]);
    statusWrite.Reset(fds[1]);
  }
  pid_t parent = ::getpid();
  sigset_t all, callers;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &callers);
  pid = ::vfork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    // The caller's handlers must not run in the child: they would act on
    // the caller's memory.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) {
      struct sigaction current {};
      if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler != SIG_IGN &&
          current.sa_handler != SIG_DFL) {
        ::sigaction(number, &defaults, nullptr);
      }
    }
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    int null = ::open("/dev/null", O_RDONLY);
    bool ready = null >= 0 && ::dup2(null, STDIN_FILENO) >= 0 && ::dup2(outWrite, STDOUT_FILENO) >= 0 &&
                 (findingsWrite < 0 || ::dup2(findingsWrite, kFindingsFd) >= 0);
    sched_param param{};
    if (ready && options.lowPriority) ::sched_setscheduler(0, SCHED_IDLE, &param);
    if (ready) ::execve(verifierPath.c_str(), argv.data(), envp.data());
    int error = errno;
    (void)!::write(statusWrite.Get(), &error, sizeof error);
    ::_exit(127);
  }
  int spawnError = errno;
  ::pthread_sigmask(SIG_SETMASK, &callers, nullptr);
  if (pid < 0) return spawnError;
  statusWrite.Reset();
  int error = 0;
  ssize_t got;
  while ((got = ::read(status.Get(), &error, sizeof error)) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof error)) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    return error;
  }
  return 0;
}

// Reads what the pipe holds now; false at its end.
bool ReadAvailable(int fd, std::string& text) {
  char chunk[kChunk];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      text.append(chunk, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0;  // EAGAIN: more may come; 0: the writers are gone
  }
}

// One pipe the verifier writes to, read while it runs.
struct Drain {
  UniqueFd fd;
  std::string* text = nullptr;
  bool open = true;
};

}  // namespace

VerifierProcess::~VerifierProcess() {
  if (abandoned_) *abandoned_ = true;
  Signal(SIGKILL);
  if (watcher_.joinable()) watcher_.join();
  for (int fd : {outRead_, findingsRead_}) {
    if (fd >= 0) ::close(fd);
  }
}

int VerifierProcess::Start(const std::string& verifierPath, const std::string& cuePath, const VerifierOptions& options,
                           Done done) {
  UniqueFd outRead, outWrite, findingsRead, findingsWrite;
  if (!MakePipe(outRead, outWrite) || (options.findings && !MakePipe(findingsRead, findingsWrite))) return errno;
  pid_t pid = -1;
  int findingsFd = options.findings ? findingsWrite.Get() : -1;
  int error = Spawn(verifierPath, cuePath, outWrite.Get(), findingsFd, options, pid);
  if (error != 0) return error;
  {
    std::lock_guard lock(lock_);
    pid_ = pid;
  }
  // The child holds the only write ends now.
  outRead_ = outRead.Release();
  findingsRead_ = findingsRead.Release();
  abandoned_ = std::make_shared<std::atomic<bool>>(false);
  watcher_ = std::thread([this, abandoned = abandoned_, done = std::move(done)] { Watch(abandoned, done); });
  return 0;
}

void VerifierProcess::Signal(int signal) {
  std::lock_guard lock(lock_);
  if (pid_ > 0) ::kill(pid_, signal);
}

// Collects both outputs until the verifier has ended, then takes what it
// left in the pipes and hands the outcome over.
void VerifierProcess::Watch(std::shared_ptr<std::atomic<bool>> abandoned, Done done) {
  auto outcome = std::make_shared<VerifierOutcome>();
  outcome->started = true;
  std::vector<Drain> drains;
  drains.push_back({UniqueFd(std::exchange(outRead_, -1)), &outcome->output});
  if (findingsRead_ >= 0) drains.push_back({UniqueFd(std::exchange(findingsRead_, -1)), &outcome->findings});
  for (const Drain& d : drains) ::fcntl(d.fd.Get(), F_SETFL, O_NONBLOCK);
  pid_t pid = 0;
  {
    std::lock_guard lock(lock_);
    pid = pid_;
  }
  // A process descriptor wakes the wait as soon as the verifier ends; where
  // the kernel has none, the 100 ms steps still notice it.
  UniqueFd ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  int status = 0;
  for (bool reaped = false; !reaped;) {
    std::vector<pollfd> wait;
    for (const Drain& d : drains) wait.push_back({d.open ? d.fd.Get() : -1, POLLIN, 0});
    wait.push_back({ended.Get(), POLLIN, 0});
    if (::poll(wait.data(), wait.size(), kWaitStepMs) > 0) {
      for (size_t i = 0; i < drains.size(); ++i) {
        if (wait[i].revents) drains[i].open = ReadAvailable(drains[i].fd.Get(), *drains[i].text);
      }
    }
    std::lock_guard lock(lock_);
    pid_t result = ::waitpid(pid, &status, WNOHANG);
    reaped = result == pid || (result < 0 && errno != EINTR);
    if (reaped) pid_ = -1;
    if (result < 0 && errno != EINTR) status = -1;
  }
  for (Drain& d : drains) {
    if (d.open) ReadAvailable(d.fd.Get(), *d.text);
  }
  outcome->exitCode = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  PostToUiThread([abandoned, done, outcome] {
    if (!*abandoned) done(std::move(*outcome));
  });
}

}  // namespace kelvo
