// arcue: checks a CD rip against the public database of rip checksums.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "verifier.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  kelvo::arcue::CliOutput result = kelvo::arcue::RunCli(args, [](const char* name) { return std::getenv(name); });
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  if (std::fflush(stdout) != 0) return kelvo::arcue::kExitBadInput;
  return result.exit_code;
}
