// The private folder of a --jobs batch: each worker's process log and
// one-file report go to a folder of their own in it, and the parent takes
// them over into the batch's own files.
#pragma once

#include <string>

#include "batch/process_log.h"

namespace kelvo {

class WorkFolder {
 public:
  // A new folder under $TMPDIR (or /tmp), readable by this user alone;
  // Path() is "" when it could not be made.
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Appends the lines of a worker's process log to the batch's log, without
// the worker's "Start operation" and "All operations done" lines (the
// batch writes its own); true when the worker's log had the latter.
bool TakeOverWorkerLog(const std::string& workerFolder, const TLogFile& log);

// Removes a worker's folder and what the worker left in it.
void RemoveWorkerFolder(const std::string& workerFolder);

}  // namespace kelvo
