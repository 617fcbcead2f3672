#include "headless/batch_options.h"

namespace kelvo {

std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& args, std::string& error) {
  BatchOptions options;
  bool onlyPaths = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyPaths || arg.empty() || arg[0] != '-' || arg == "-") {
      options.paths.push_back(arg);
    } else if (arg == "--") {
      onlyPaths = true;
    } else if (arg == "--report-dir") {
      if (i + 1 == args.size()) {
        error = "--report-dir needs a folder";
        return std::nullopt;
      }
      options.reportDir = args[++i];
    } else if (arg.rfind("--report-dir=", 0) == 0) {
      options.reportDir = arg.substr(13);
    } else if (arg == "--per-album") {
      options.perAlbum = true;
    } else if (arg == "--idle") {
      options.idle = true;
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
  if (options.perAlbum && !options.reportDir.empty()) {
    error = "--per-album and --report-dir exclude each other";
    return std::nullopt;
  }
  if (options.paths.empty() && !options.help && !options.version) {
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
         "  --quiet           print nothing but errors\n"
         "  --help, --version\n"
         "\n"
         "Without --report-dir or --per-album the report place of Settings.ini in the\n"
         "program's folder is used. One line per sheet is printed as it ends: the\n"
         "sheet, the image check, the unpacking, the verification and the verdict,\n"
         "separated by tabs; a summary follows.\n"
         "\n"
         "Exit status: 0 every sheet verified and accurate; 1 a sheet not accurate,\n"
         "not in the database or failed; 2 nothing could be checked; 130 stopped by\n"
         "SIGINT or SIGTERM.\n";
}

}  // namespace kelvo
