// A worker of a --jobs batch (see AlbumWorkers): checks the folders it is
// given on its standard input one after the other, each as a batch of its
// own whose rows go to the row pipe, followed by kFolderDone; ends when its
// input ends or a stop signal arrives.
#pragma once

#include <string>

#include "headless/batch_session.h"

namespace kelvo {

int RunBatchWorker(const BatchOptions& options, const std::string& programFolder, const BatchStreams& streams,
                   StopSignals& stop);

}  // namespace kelvo
