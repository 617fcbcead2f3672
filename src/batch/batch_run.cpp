#include "batch/batch_run.h"

#include <algorithm>

#include "batch/album_job.h"
#include "batch/report_text.h"
#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform/ui_calls.h"

namespace kelvo {

BatchRun::BatchRun(std::vector<BatchJob> jobs, BatchSettings settings, std::vector<Pipeline*> pipelines,
                   BatchListener& listener, std::set<std::string> listedSheets)
    : jobs_(std::move(jobs)),
      settings_(std::move(settings)),
      pipelines_(std::move(pipelines)),
      freePipelines_(pipelines_),
      listener_(listener),
      listedSheets_(std::move(listedSheets)),
      log_(JoinPath(settings_.logFolder, kProcessLogName)),
      self_(std::make_shared<BatchRun*>(this)) {}

BatchRun::~BatchRun() {
  *self_ = nullptr;
  running_.clear();
  ended_.clear();
}

void BatchRun::Start() {
  if (started_) return;
  started_ = true;
  log_.AddStamped(kStampCloseBlank, " Start operation");
  StartAlbums();
}

void BatchRun::Stop() {
  stopRequested_ = true;
  // An album may end (and leave running_) as it stops.
  std::vector<AlbumJob*> albums;
  for (const auto& album : running_) albums.push_back(album.get());
  for (AlbumJob* album : albums) album->Stop();
}

void BatchRun::SetIdle(bool idle) {
  settings_.idle = idle;
  for (const auto& album : running_) album->SetIdle(idle);
}

Pipeline* BatchRun::TakePipeline() {
  Pipeline* pipeline = freePipelines_.back();
  freePipelines_.pop_back();
  return pipeline;
}

void BatchRun::GiveBackPipeline(Pipeline* pipeline) { freePipelines_.push_back(pipeline); }

bool BatchRun::FolderBusy(const std::string& sheet) const {
  std::string folder = FolderOf(sheet);
  return std::any_of(running_.begin(), running_.end(), [&](const auto& album) { return album->Folder() == folder; });
}

// Begins albums while there is room: as many as there are pipelines, never
// two of one folder (they would share the temporary names). After Stop only
// an album that finds the stop at its start begins, when none runs.
void BatchRun::StartAlbums() {
  if (starting_) return;
  starting_ = true;
  while (!cancelled_ && !counts_.verifierMissing && running_.size() < pipelines_.size()) {
    if (stopRequested_ && !running_.empty()) break;
    auto next = std::find_if(jobs_.begin() + static_cast<std::ptrdiff_t>(next_), jobs_.end(),
                             [&](const BatchJob& job) { return !FolderBusy(job.sheet); });
    if (next == jobs_.end()) break;
    // A job passed over keeps its place: the next one in order takes it.
    std::rotate(jobs_.begin() + static_cast<std::ptrdiff_t>(next_), next, next + 1);
    running_.push_back(std::make_unique<AlbumJob>(*this, jobs_[next_++]));
    running_.back()->Begin();
  }
  starting_ = false;
  if (running_.empty()) EndBatch();
}

void BatchRun::AlbumEnded(AlbumJob& album, const RowResult& result, bool cancelled) {
  auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& a) { return a.get() == &album; });
  // The album's own handler is on the stack: it goes once that has returned.
  ended_.push_back(std::move(*it));
  running_.erase(it);
  std::weak_ptr<BatchRun*> self = self_;
  PostToUiThread([self] {
    auto run = self.lock();
    if (run && *run) (**run).ended_.clear();
  });
  cancelled_ = cancelled_ || cancelled;
  counts_.Add(result);
  listener_.RowFinished(result);
  StartAlbums();
}

void BatchRun::EndBatch() {
  if (finished_) return;
  finished_ = true;
  if (!cancelled_ && consoleStarted_) {
    log_.AddLine("");
    log_.AddStamped(kStampClose, "MainProc -> All operations done");
  }
  listener_.BatchFinished({counts_, cancelled_});
}

std::string BatchRun::SaveOneFileReport(int row, const std::string& report) {
  oneFileReports_[row] = report;
  std::string folder = WithoutTrailingSlash(settings_.reportFolder);
  if (!FolderExists(folder)) return {};
  std::vector<std::string> reports;
  for (const auto& [_, text] : oneFileReports_) reports.push_back(text);
  std::string path = JoinPath(folder, kOneFileReportName);
  ReplaceFile(path, OneFileReport(reports));
  return path;
}

}  // namespace kelvo
