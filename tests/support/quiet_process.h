// Running an outside tool (the encoder, the reference decoder) with its
// output kept in a file instead of the test's own output.
#pragma once

#include <string>
#include <vector>

namespace kelvo::test {

// The folder in PATH that holds an executable of that name; "" when none.
std::string FindInPath(const std::string& name);

// Runs argv[0] (looked up in PATH) with stdin from /dev/null, stdout and
// stderr into outputPath and LC_ALL=C.UTF-8; the exit status, or -1 when it
// could not be run or did not exit normally.
int RunQuiet(const std::vector<std::string>& argv, const std::string& outputPath);

}  // namespace kelvo::test
