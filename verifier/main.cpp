// arcue: checks a CD rip against the public database of rip checksums.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "verifier.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  kelvo::arcue::CliOutput result = kelvo::arcue::RunCli(args, [](const char* name) { return std::getenv(name); });
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  // The findings for the program that runs arcue; a closed descriptor only
  // loses them.
  for (std::string_view json = result.json; !json.empty();) {
    ssize_t n = ::write(result.jsonFd, json.data(), json.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    json.remove_prefix(static_cast<size_t>(n));
  }
  if (std::fflush(stdout) != 0) return kelvo::arcue::kExitBadInput;
  return result.exitCode;
}
