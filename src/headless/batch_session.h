// One run of the headless batch: the same main window logic as the program
// with a window, over a console desktop, from adding the sheets to the
// summary.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>

#include "headless/batch_options.h"

namespace kelvo {

struct BatchStreams {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  bool progress = false;  // the unpacking percentage on err
};

// Runs the batch and returns the exit status. stopRequested is watched
// while the batch runs and acts as the Stop button.
int RunHeadlessBatch(const BatchOptions& options, const std::string& programFolder, const BatchStreams& streams,
                     const volatile std::sig_atomic_t& stopRequested);

}  // namespace kelvo
