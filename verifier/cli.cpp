#include "cli.h"

#include <fcntl.h>

#include <cerrno>
#include <exception>
#include <optional>
#include <system_error>

#include "input_error.h"
#include "report.h"
#include "verifier.h"

namespace kelvo::arcue {
namespace {

constexpr char kUsage[] =
    "Usage: arcue [--json | --json-fd N] [--ctdb | --no-ctdb] CUE-SHEET\n"
    "       arcue --help | --version\n"
    "\n"
    "Checks a rip of an audio CD, a CUE sheet with WAV audio (16-bit stereo\n"
    "44100 Hz), against the public databases of CD rip checksums (AccurateRip\n"
    "and CTDB) and prints a report: a title line, then tab-separated lines per\n"
    "track and a verdict.\n"
    "  --json     print the report as one JSON object\n"
    "  --json-fd N  print the text report, and the JSON object on descriptor N\n"
    "  --ctdb     look the disc up in CTDB too (the default)\n"
    "  --no-ctdb  AccurateRip only\n"
    "\n"
    "Environment:\n"
    "  KELVO_AR_URL         the database's base URL\n"
    "                       (default http://www.accuraterip.com/accuraterip)\n"
    "  KELVO_AR_CACHE       the cache folder\n"
    "                       (default $XDG_CACHE_HOME/kelvo-tester/accuraterip)\n"
    "  KELVO_AR_OFFLINE=1   use the caches only, no network\n"
    "  KELVO_AR_TIMEOUT_MS  the HTTP time-out in milliseconds (default 5000,\n"
    "                       at most 3600000, one hour; larger values count as it)\n"
    "  KELVO_FINDINGS_FD=N  the JSON object on descriptor N too, as --json-fd N\n"
    "                       (which wins when both are given)\n"
    "  KELVO_CTDB=0         no look-up in CTDB (as --no-ctdb)\n"
    "  KELVO_CTDB_URL       CTDB's lookup2.php\n"
    "                       (default http://db.cuetools.net/lookup2.php)\n"
    "  KELVO_CTDB_CACHE     CTDB's cache folder (default: ctdb beside the\n"
    "                       AccurateRip cache)\n"
    "\n"
    "Exit codes: 0 every track accurate, 1 some track not accurate, 2 the disc\n"
    "is not in the databases or could not be looked up (a disc with a data track\n"
    "needs its rip log beside the sheet for AccurateRip), or no track can be\n"
    "verified, 3 bad input, or the report or the JSON object could not be\n"
    "written. With CTDB a track is accurate when either database confirms it.\n";

CliOutput UsageError(const std::string& what) {
  return CliOutput{kExitBadInput, "", "arcue: " + what + "\n" + kUsage, -1, ""};
}

}  // namespace

namespace {

// The descriptor of --json-fd: a small number that is not standard input,
// output or error; -1 when the text is none.
int DescriptorOf(const std::string& text) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  int fd = std::stoi(text);
  return fd > 2 ? fd : -1;
}

// The descriptor KELVO_FINDINGS_FD names, for a program that cannot add
// options to the command line; -1 when it is unset or empty, and with a
// warning when it is no descriptor above 2.
int FindingsFdOf(const GetEnv& getenv, std::string& warning) {
  const char* value = getenv("KELVO_FINDINGS_FD");
  if (!value || !*value) return -1;
  int fd = DescriptorOf(value);
  if (fd < 0) warning = "arcue: KELVO_FINDINGS_FD=" + std::string(value) + " is no descriptor above 2; ignored\n";
  return fd;
}

// Why the findings cannot go to fd: it is not open for writing. "" when
// they can. Checked before the run, so that no file arcue opens can take
// the number of a closed descriptor.
std::string WhyNotWritable(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return std::generic_category().message(errno);
  if ((flags & O_ACCMODE) == O_RDONLY) return "it is open for reading only";
  return "";
}

}  // namespace

CliOutput RunCli(const std::vector<std::string>& args, const GetEnv& getenv) {
  bool json = false;
  int jsonFd = -1;
  std::optional<bool> ctdb;  // the command line's choice
  bool optionsDone = false;
  std::vector<std::string> sheets;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsDone || arg.empty() || arg[0] != '-') {
      sheets.push_back(arg);
    } else if (arg == "--") {
      optionsDone = true;
    } else if (arg == "--help" || arg == "-h") {
      return CliOutput{0, kUsage, "", -1, ""};
    } else if (arg == "--version") {
      return CliOutput{0, "arcue " KELVO_VERSION "\n", "", -1, ""};
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--ctdb" || arg == "--no-ctdb") {
      ctdb = arg == "--ctdb";
    } else if (arg == "--json-fd") {
      jsonFd = i + 1 < args.size() ? DescriptorOf(args[++i]) : -1;
      if (jsonFd < 0) return UsageError("--json-fd needs a descriptor above 2");
    } else {
      return UsageError("unknown option " + arg);
    }
  }
  if (sheets.size() != 1) return UsageError(sheets.empty() ? "no CUE sheet given" : "more than one CUE sheet given");
  const std::string& sheet = sheets.front();
  if (sheet.empty()) return UsageError("the CUE sheet's path is empty");
  CliOutput output;
  if (jsonFd < 0) jsonFd = FindingsFdOf(getenv, output.err);
  if (jsonFd >= 0) {
    std::string why = WhyNotWritable(jsonFd);
    if (!why.empty()) {
      output.exitCode = kExitBadInput;
      output.err += "arcue: cannot write the findings to descriptor " + std::to_string(jsonFd) + ": " + why + "\n";
      return output;
    }
  }
  output.jsonFd = jsonFd;
  try {
    const LookupOptions options = OptionsFromEnvironment(getenv);
    Report report = Verify(sheet, options, CtdbOptionsFromEnvironment(getenv, options, ctdb));
    output.exitCode = ExitCode(report);
    output.out = json ? FormatJson(report) : FormatText(report);
    if (jsonFd >= 0) output.json = FormatJson(report);
  } catch (const std::exception& e) {
    // Bad input, and anything else that stops the check, is reported the
    // same way: the tester shows whatever arcue prints.
    std::string message = dynamic_cast<const InputError*>(&e) ? e.what() : std::string("unexpected error: ") + e.what();
    output.exitCode = kExitBadInput;
    output.out = json ? FormatJsonError(sheet, message) : FormatTextError(sheet, message);
    if (jsonFd >= 0) output.json = FormatJsonError(sheet, message);
  }
  return output;
}

}  // namespace kelvo::arcue
