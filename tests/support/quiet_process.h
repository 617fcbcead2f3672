// Running an outside tool (the encoder, the reference decoder) with its
// output kept in a file instead of the test's own output.
#pragma once

#include <string>
#include <vector>

namespace kelvo::test {

// The test's environment for an outside tool: LC_ALL=C.UTF-8, so that it
// reads its text arguments and writes its messages in UTF-8 and in English
// whatever the caller's locale (none under cron, a missing one, a
// translated one); LANGUAGE goes too, as it picks a translation even then.
std::vector<std::string> ToolEnvironment();

// The folder in PATH that holds an executable of that name; "" when none.
std::string FindInPath(const std::string& name);

// Runs argv[0] (looked up in PATH) in ToolEnvironment(), with stdin from
// /dev/null and stdout and stderr into outputPath; the exit status, or -1
// when it could not be run or did not exit normally.
int RunQuiet(const std::vector<std::string>& argv, const std::string& outputPath);

}  // namespace kelvo::test
