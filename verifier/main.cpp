// arcue: checks a CD rip against the public database of rip checksums.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli.h"
#include "verifier.h"

namespace {

// Every byte to fd; a descriptor that cannot take more now is waited for.
// false with errno on failure.
bool WriteAllOf(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string ErrorText() { return std::generic_category().message(errno); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  kelvo::arcue::CliOutput result = kelvo::arcue::RunCli(args, [](const char* name) { return std::getenv(name); });
  // Findings that do not reach their reader are a failed run: the caller
  // must not take silence for a verdict.
  int exitCode = result.exitCode;
  std::string err = result.err;
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    err += "arcue: cannot write the report to standard output: " + ErrorText() + "\n";
    exitCode = kelvo::arcue::kExitBadInput;
  }
  if (result.jsonFd >= 0 && !WriteAllOf(result.jsonFd, result.json)) {
    err +=
        "arcue: cannot write the findings to descriptor " + std::to_string(result.jsonFd) + ": " + ErrorText() + "\n";
    exitCode = kelvo::arcue::kExitBadInput;
  }
  std::fwrite(err.data(), 1, err.size(), stderr);
  return exitCode;
}
