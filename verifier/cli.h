// The command line of arcue:
//   arcue SHEET          the report as text lines
//   arcue --json SHEET   the report as one JSON object
//   arcue --json-fd N SHEET  the text report, and the JSON object on
//                        descriptor N too (for a program that runs arcue);
//                        KELVO_FINDINGS_FD=N in the environment does the
//                        same for a caller that passes the sheet alone
//   arcue --help | --version
#pragma once

#include <string>
#include <vector>

#include "environment.h"

namespace kelvo::arcue {

struct CliOutput {
  int exitCode = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
  int jsonFd = -1;  // --json-fd: where json goes as well
  std::string json;
};

// args: the arguments after the program name.
CliOutput RunCli(const std::vector<std::string>& args, const GetEnv& getenv);

}  // namespace kelvo::arcue
