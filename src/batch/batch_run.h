// A batch: the albums of a list checked one after the other, or several at
// once, each by an AlbumJob that owns everything of its album. It runs on
// the user-interface thread and moves forward on events (a decoder done, a
// verifier ended, Stop); it never waits. Whoever starts it processes
// messages until Finished().
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "batch/batch_listener.h"
#include "batch/batch_settings.h"
#include "batch/pipeline.h"
#include "batch/process_log.h"

namespace kelvo {

class AlbumJob;

struct BatchJob {
  int row = 0;        // how the listener knows the row
  std::string sheet;  // the sheet's absolute path
};

class BatchRun {
 public:
  // jobs: the rows to check, in order; pipelines: one for each album that
  // may run at once (at least one); listedSheets: every sheet of the list
  // the rows come from, whose files a row never takes for its own. Creates
  // the process log, which deletes the last batch's.
  BatchRun(std::vector<BatchJob> jobs, BatchSettings settings, std::vector<Pipeline*> pipelines,
           BatchListener& listener, std::set<std::string> listedSheets = {});
  ~BatchRun();
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  // " Start operation", and the first albums begin.
  void Start();
  // Stop pressed: the running albums stop, and no other album begins.
  void Stop();
  // "Low priority" changed during the batch.
  void SetIdle(bool idle);

  bool Finished() const { return finished_; }
  bool StopRequested() const { return stopRequested_; }
  const BatchSettings& Settings() const { return settings_; }
  const TLogFile& ProcessLog() const { return log_; }
  const BatchCounts& Counts() const { return counts_; }

  // For the albums.
  BatchListener& Listener() { return listener_; }
  bool Listed(const std::string& sheet) const { return listedSheets_.count(sheet) > 0; }
  // One album after the other writes straight into the process log;
  // albums at once keep their lines until they end.
  bool OneAtATime() const { return pipelines_.size() == 1; }
  Pipeline* TakePipeline();
  void GiveBackPipeline(Pipeline* pipeline);
  // The one report file of the batch with the album's report added (in the
  // order of the rows); throws std::system_error when it cannot be written.
  // Returns its path, or "" when its folder does not exist.
  std::string SaveOneFileReport(int row, const std::string& report);
  void VerifierRan(bool started) { consoleStarted_ = started; }
  // The album has ended its row (cancelled: stopped midway).
  void AlbumEnded(AlbumJob& album, const RowResult& result, bool cancelled);

 private:
  void StartAlbums();
  bool FolderBusy(const std::string& sheet) const;
  void EndBatch();

  std::vector<BatchJob> jobs_;
  BatchSettings settings_;
  std::vector<Pipeline*> pipelines_;
  std::vector<Pipeline*> freePipelines_;
  BatchListener& listener_;
  std::set<std::string> listedSheets_;
  TLogFile log_;
  std::vector<std::unique_ptr<AlbumJob>> running_;
  std::vector<std::unique_ptr<AlbumJob>> ended_;  // gone once the event that ended them has returned
  size_t next_ = 0;
  std::map<int, std::string> oneFileReports_;  // by row
  BatchCounts counts_;
  bool started_ = false;
  bool starting_ = false;  // inside StartAlbums
  bool stopRequested_ = false;
  bool cancelled_ = false;
  bool consoleStarted_ = false;  // the last verifier run started its verifier
  bool finished_ = false;
  std::shared_ptr<BatchRun*> self_;  // what calls posted for later check
};

}  // namespace kelvo
