// One run of kelvo-batch: the sheets of the command line checked by the
// batch core, every row told as it ends, and a summary.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>

#include "headless/batch_options.h"

namespace kelvo {

struct BatchStreams {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  bool progress = false;  // a live status line on err (a terminal)
};

// The stop signals the program received.
struct StopSignals {
  volatile std::sig_atomic_t count = 0;
};

// Runs the batch and returns the exit status. The stop signals are watched
// while the batch runs and act as the Stop button.
int RunHeadlessBatch(const BatchOptions& options, const std::string& programFolder, const BatchStreams& streams,
                     StopSignals& stop);

}  // namespace kelvo
