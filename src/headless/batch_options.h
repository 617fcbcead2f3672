// The command line of the headless batch.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvo {

struct BatchOptions {
  std::vector<std::string> paths;  // CUE sheets and folders, in order
  std::string reportDir;           // --report-dir: one report file there
  bool perAlbum = false;           // --per-album: a report in each album folder
  bool idle = false;               // --idle: low priority
  bool noCtdb = false;             // --no-ctdb: AccurateRip alone
  bool quiet = false;              // --quiet: nothing on standard output
  bool json = false;               // --json: JSON Lines on standard output
  int jobs = 0;                    // --jobs: albums checked at once; 0 the number of cores
  bool newOnly = false;            // --new-only: albums the library has no record of, or changed since
  int olderThanDays = -1;          // --older-than: and those checked longer ago; -1 none
  bool summary = false;            // --summary: the library's buckets, nothing checked
  std::string csvFile;             // --csv: the summary's albums, one line each
  bool help = false;
  bool version = false;
};

// The options, or nothing with a message in error.
std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& args, std::string& error);

std::string BatchUsage();

// The processors this process may run on, at least 1.
int CoreCount();

}  // namespace kelvo
