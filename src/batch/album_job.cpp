// An album's row from its start to its end: the checks before the
// unpacking step, the end of its stages, a cancel, and its cells.
#include "batch/album_job.h"

#include <csignal>

#include "platform/paths.h"

namespace kelvo {

AlbumJob::AlbumJob(BatchRun& run, BatchJob job)
    : run_(run),
      job_(std::move(job)),
      log_(run.ProcessLog(), !run.OneAtATime()),
      folder_(FolderOf(job_.sheet)),
      alive_(std::make_shared<AlbumJob*>(this)) {
  result_.row = job_.row;
  result_.sheet = job_.sheet;
}

AlbumJob::~AlbumJob() {
  *alive_ = nullptr;
  ReturnPipeline();
}

void AlbumJob::SetCell(StageColumn column, std::string text, Tone tone) {
  StageCell& cell = result_.cells.Of(column);
  cell = {std::move(text), tone, -1};
  run_.Listener().CellChanged(job_.row, column, cell);
}

void AlbumJob::Begin() {
  run_.Listener().RowStarted(job_.row);
  LogLine("");
  LogLine("File: " + job_.sheet);
  if (!FileExists(job_.sheet)) {
    SetCell(StageColumn::kImage, kError, Tone::kBad);
    result_.reason = "CUE sheet not found";
    Log(kStampClose, " MainProc -> CUE-file not found:");
    LogLine(job_.sheet);
    return End(false);
  }
  if (run_.StopRequested()) return Cancel(false);
  Unpacker();
}

// A stop ends the row as soon as its conversion has stopped, or its
// verifier has ended: the verifier is told to end at once, since a look-up
// of the database may take as long as its time-out.
void AlbumJob::Stop() {
  if (ended_) return;
  if (verifying_) {
    stopAfterRow_ = true;
    verifier_.Signal(SIGTERM);
  } else if (converting_) {
    stopAfterRow_ = true;
    if (pipeline_ && pipeline_->Sink().Busy()) pipeline_->Sink().Stop(true);
  }
}

void AlbumJob::SetIdle(bool idle) {
  if (pipeline_) pipeline_->Sink().SetWorkerPriority(idle ? TThreadPriority::tpIdle : TThreadPriority::tpNormal);
}

// The row ends without a verifier run: "Error!" in the given column and the
// reason in the log.
void AlbumJob::EndRowAsFailed(StageColumn column, std::string_view logLine, const std::string& path,
                              std::string reason) {
  SetCell(column, kError, Tone::kBad);
  result_.reason = std::move(reason);
  Log(kStampCloseBlank, logLine);
  LogLine(path);
  StagesDone();
}

// The stages are over: the row ends, unless Stop came while its
// conversion or its verification of unpacked audio ran.
void AlbumJob::StagesDone() {
  if (stopAfterRow_ || (converting_ && run_.StopRequested())) return Cancel(true);
  ReleaseAlbumFolder("MainProc");
  if (result_.verifierRan && !result_.verifierMissing) return End(false);
  if (result_.verifierMissing) {
    LogLine("");
    Log(kStampClose, "MainProc -> Run console error");
    SetCell(StageColumn::kTest, kError, Tone::kBad);
    result_.reason = "the verifier could not be started";
  }
  End(false);
}

void AlbumJob::Cancel(bool rowStarted) {
  if (rowStarted) ReleaseAlbumFolder("MainProc");
  SetCell(StageColumn::kUnpacking, kStop, Tone::kBad);
  if (rowStarted) SetCell(StageColumn::kTest, kStop, Tone::kBad);
  Log(kStampClose, " MainProc -> canceled by user");
  End(true);
}

// How the row ended, handed to the batch; the album does nothing after it.
void AlbumJob::End(bool cancelled) {
  ended_ = true;
  ReturnPipeline();
  if (cancelled) {
    result_.end = RowEnd::kStopped;
    result_.reason.clear();  // whatever the stop cut short
  } else if (!result_.reason.empty() || !result_.verifierRan) {
    result_.end = RowEnd::kError;
  } else {
    result_.end = EndOfVerifier(verifierExitCode_, result_.verdict);
    if (result_.end == RowEnd::kError && result_.reason.empty()) {
      result_.reason = result_.verdict.error.empty() ? "the verifier failed" : result_.verdict.error;
    }
  }
  result_.logLines = log_.RowLines();
  log_.Flush();
  run_.AlbumEnded(*this, result_, cancelled);
}

}  // namespace kelvo
