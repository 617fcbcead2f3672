/*
 * Runs the built arcue program as a child process and returns its standard output, standard error
 * and exit code. ChildEnvironment copies the test's environment but drops the KELVO_AR_,
 * KELVO_CTDB, KELVO_FINDINGS_FD and XDG_CACHE_HOME variables. It then adds defaults, and the
 * caller's values are laid over those. RunArcue then spawns the program with both pipes attached
 * and closes its own write ends. It reads both pipes until each is at end of file, and only then
 * waits for the child.
 */
#include "run_arcue.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/unique_fd.h"

extern char** environ;

namespace kelvo::arcue::test {
namespace {

std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& env) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("KELVO_AR_", 0) == 0 || entry.rfind("KELVO_CTDB", 0) == 0 ||
        entry.rfind("KELVO_FINDINGS_FD=", 0) == 0 || entry.rfind("XDG_CACHE_HOME=", 0) == 0) {
      continue;
    }
    out.push_back(entry);
  }
  std::map<std::string, std::string> all = {{"KELVO_AR_URL", "http://127.0.0.1:9"},
                                            {"KELVO_CTDB", "0"},
                                            {"KELVO_CTDB_URL", "http://127.0.0.1:9/lookup2.php"}};
  for (const auto& [name, value] : env) all[name] = value;
  for (const auto& [name, value] : all) out.push_back(name + "=" + value);
  return out;
}

// The pointers point into the strings, so the vector must stay alive and unresized until the
// spawn. The null pointer at the end is the terminator that argv and envp need.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

RunResult RunArcue(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                   const std::vector<ChildFd>& childFds) {
  std::vector<std::string> argv = {KELVO_BIN_DIR "/arcue"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = ChildEnvironment(env);
  int outPipe[2];
  int errPipe[2];
  // With O_CLOEXEC the pipe ends do not reach the child, apart from the copies that dup2 makes as
  // descriptors 1 and 2.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  UniqueFd outRead(outPipe[0]), outWrite(outPipe[1]), errRead(errPipe[0]), errWrite(errPipe[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), 1);
  posix_spawn_file_actions_adddup2(&actions, errWrite.Get(), 2);
  for (const ChildFd& fd : childFds) {
    // A negative parent closes that descriptor in the child; otherwise the parent's descriptor is
    // duplicated onto it.
    if (fd.parent < 0) {
      posix_spawn_file_actions_addclose(&actions, fd.child);
    } else {
      posix_spawn_file_actions_adddup2(&actions, fd.parent, fd.child);
    }
  }
  pid_t pid = 0;
  std::vector<char*> argp = Pointers(argv);
  std::vector<char*> envpp = Pointers(envp);
  int spawned = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envpp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
  // Without these closes the parent would still hold the write ends, the reads would never reach
  // end of file, and the loop would not end.
  outWrite.Reset();
  errWrite.Reset();

  RunResult result;
  pollfd fds[2] = {{outRead.Get(), POLLIN, 0}, {errRead.Get(), POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  // Both pipes are drained together, so the child cannot stall on a full stderr pipe while stdout
  // is being read. A read of 0 or an error marks that pipe done, and a negative fd makes poll skip
  // it.
  while (open > 0) {
    ::poll(fds, 2, -1);
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal reports 128 plus the signal number, as shells do.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace kelvo::arcue::test
