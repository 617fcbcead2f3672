// One run of the headless batch: the same main window logic as the program
// with a window, over a console desktop, from adding the sheets to the
// summary.
#pragma once

#include <cstdio>
#include <string>

#include "headless/album_workers.h"
#include "headless/batch_options.h"

namespace kelvo {

struct BatchStreams {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  bool progress = false;  // the unpacking percentage on err
};

// Runs the batch and returns the exit status. The stop signals are watched
// while the batch runs and act as the Stop button.
int RunHeadlessBatch(const BatchOptions& options, const std::string& programFolder, const BatchStreams& streams,
                     StopSignals& stop);

}  // namespace kelvo
