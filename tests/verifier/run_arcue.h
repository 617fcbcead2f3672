// Runs the arcue program as the tester does: an argument vector, standard
// output through a pipe, the exit code.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kelvo::arcue::test {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A descriptor of the child: a copy of one of the test's, or closed (-1).
struct ChildFd {
  int child;
  int parent;
};

// env: variables set for the run on top of the test's own environment, from
// which every KELVO_AR_*, KELVO_CTDB*, KELVO_FINDINGS_FD and XDG_CACHE_HOME
// variable is removed first. Unless env says otherwise both databases' URLs
// are a closed loopback port, so a run never leaves the machine, and CTDB is
// off (KELVO_CTDB=0), so a test of AccurateRip alone sees its report as it
// is. childFds: put in place after the output pipes (so they may replace
// standard output too).
RunResult RunArcue(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                   const std::vector<ChildFd>& childFds = {});

}  // namespace kelvo::arcue::test
