/*
 * Turns kelvo-batch's arguments into BatchOptions in one pass from left to right, then refuses
 * combinations that exclude each other and fills in the number of jobs. Every failure returns
 * nothing and sets error to a single message; the first problem found wins. BatchUsage is the
 * matching help text and CoreCount the default for --jobs.
 */
#include "headless/batch_options.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <thread>

namespace kelvo {

namespace {

// Bounds for --jobs and --older-than, checked by NumberOf.
constexpr int kMaxJobs = 1024;
constexpr int kMaxDays = 1000000;

// A whole number from first to last, or nothing.
std::optional<int> NumberOf(const std::string& text, int first, int last) {
  int value = 0;
  // from_chars takes no sign or spaces, and the end check refuses trailing text: "8" passes, "+8",
  // " 8", "8x" and "" fail. The range is inclusive.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < first || value > last) return std::nullopt;
  return value;
}

// An option with a value, "--name VALUE" or "--name=VALUE".
struct OptionValue {
  bool given = false;    // the argument is this option
  bool missing = false;  // ... but no value follows
  std::string text;
};

OptionValue ValueOf(const std::vector<std::string>& args, size_t& i, const std::string& name) {
  const std::string& arg = args[i];
  // "--jobs=8" gives "8"; a longer name such as "--jobsx" matches neither form and returns given
  // false.
  if (arg.rfind(name + "=", 0) == 0) return {true, false, arg.substr(name.size() + 1)};
  if (arg != name) return {};
  if (i + 1 == args.size()) return {true, true, ""};
  // The next argument is taken even if it starts with '-': "--jobs --json" gives the text
  // "--json", which NumberOf then refuses.
  return {true, false, args[++i]};
}

}  // namespace

int CoreCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity set counts only the processors this process may use; hardware_concurrency can
  // return 0, hence the floor of 1.
  if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& args, std::string& error) {
  BatchOptions options;
  bool onlyPaths = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-", an empty argument, anything not starting with '-', and everything after "--" are
    // paths.
    if (onlyPaths || arg.empty() || arg[0] != '-' || arg == "-") {
      options.paths.push_back(arg);
    } else if (arg == "--") {
      onlyPaths = true;
    } else if (arg == "--report-dir") {
      if (i + 1 == args.size()) {
        error = "--report-dir needs a folder";
        return std::nullopt;
      }
      // The next argument is taken as the folder even if it starts with '-'.
      options.reportDir = args[++i];
    } else if (arg.rfind("--report-dir=", 0) == 0) {
      // 13 is the length of "--report-dir="; "--report-dir=" alone leaves the folder empty, which
      // counts as none.
      options.reportDir = arg.substr(13);
    } else if (OptionValue jobs = ValueOf(args, i, "--jobs"); jobs.given) {
      std::optional<int> count = NumberOf(jobs.text, 1, kMaxJobs);
      if (!count) {
        error =
            "--jobs needs a number from 1 to " + std::to_string(kMaxJobs) + (jobs.missing ? "" : ", not " + jobs.text);
        return std::nullopt;
      }
      options.jobs = *count;
    } else if (OptionValue days = ValueOf(args, i, "--older-than"); days.given) {
      std::optional<int> count = NumberOf(days.text, 0, kMaxDays);
      if (!count) {
        error = "--older-than needs a number of days" + (days.missing ? "" : ", not " + days.text);
        return std::nullopt;
      }
      options.olderThanDays = *count;
      // --older-than implies --new-only.
      options.newOnly = true;
    } else if (OptionValue csv = ValueOf(args, i, "--csv"); csv.given) {
      // "--csv=" with nothing after it counts as missing.
      if (csv.missing || csv.text.empty()) {
        error = "--csv needs a file";
        return std::nullopt;
      }
      options.csvFile = csv.text;
    } else if (arg == "--new-only") {
      options.newOnly = true;
    } else if (arg == "--summary") {
      options.summary = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--per-album") {
      options.perAlbum = true;
    } else if (arg == "--idle") {
      options.idle = true;
    } else if (arg == "--no-ctdb") {
      options.noCtdb = true;
    } else if (arg == "--quiet" || arg == "-q") {
      options.quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  // Combinations are checked only after every argument, so the order the options were given in
  // does not matter.
  if (options.perAlbum && !options.reportDir.empty()) {
    error = "--per-album and --report-dir exclude each other";
    return std::nullopt;
  }
  if (!options.csvFile.empty() && !options.summary) {
    error = "--csv goes with --summary";
    return std::nullopt;
  }
  if (options.summary && options.newOnly) {
    error = "--summary checks nothing: --new-only and --older-than do not go with it";
    return std::nullopt;
  }
  // jobs is 0 only when --jobs was not given, since its smallest value is 1.
  if (options.jobs == 0) options.jobs = CoreCount();
  // --summary, --help and --version need no path.
  if (options.paths.empty() && !options.help && !options.version && !options.summary) {
    error = "no CUE sheet or folder given";
    return std::nullopt;
  }
  return options;
}

std::string BatchUsage() {
  return "Usage: kelvo-batch [options] PATH...\n"
         "Checks CD images (a CUE sheet and its .flac, .ape, .wv or .wav image) against\n"
         "the public database of CD rip checksums, without a window. Each PATH is a\n"
         "CUE sheet or a folder searched for sheets at any depth.\n"
         "\n"
         "  --report-dir DIR  one report file for the batch, DIR/KelvoTestLog.txt\n"
         "  --per-album       a report \"~<image>.txt\" in each album's folder\n"
         "  --idle            unpack and verify at idle priority\n"
         "  --no-ctdb         ask AccurateRip alone, not CTDB too (CheckCTDB=0)\n"
         "  --jobs N          check N albums at once (default: the number of cores)\n"
         "  --json            one JSON object per sheet and a summary on standard\n"
         "                    output; the lines below go to standard error\n"
         "  --quiet           print nothing but errors (and the JSON lines)\n"
         "  --new-only        check only albums the library has no record of, or whose\n"
         "                    images changed (size or time) since their last check\n"
         "  --older-than DAYS as --new-only, and also albums last checked DAYS ago or more\n"
         "  --summary [FOLDER...]  check nothing: count the albums below the folders (all\n"
         "                    recorded albums without one) by their last check, and list\n"
         "                    those not accurate; with --json as one JSON object\n"
         "  --csv FILE        with --summary: one line per album into FILE\n"
         "  --help, --version\n"
         "\n"
         "Without --report-dir or --per-album the report place of Settings.ini is used\n"
         "(beside the program, or in $XDG_CONFIG_HOME/kelvo-tester when installed).\n"
         "One line per sheet is printed as it ends: the sheet, the image check, the\n"
         "unpacking, the verification and the verdict, separated by tabs; a summary\n"
         "follows. With --jobs above 1 the lines come in the order the rows end; two\n"
         "sheets of one folder are never checked at once.\n"
         "\n"
         "Exit status: 0 every sheet verified and accurate; 1 a sheet not accurate,\n"
         "not in the database or failed; 2 nothing could be checked; 130 stopped by\n"
         "SIGINT or SIGTERM. Audio that changed since its last check (same size and\n"
         "time, another checksum) is \"CHANGED since the last check\" and gives 1.\n"
         "\n"
         "Every check is recorded in the library, library.sqlite beside the program (in\n"
         "$XDG_STATE_HOME/kelvo-tester when installed), or the file $KELVO_LIBRARY_DB.\n";
}

}  // namespace kelvo
