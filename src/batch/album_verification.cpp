// The verification step of an album: the verifier runs on the row's sheet
// (the temporary one when images were unpacked), its output becomes the
// row's report, the report is kept, and the temporary files go.
#include <system_error>

#include "batch/album_job.h"
#include "batch/console_runner.h"
#include "batch/report_text.h"
#include "batch/temp_cue.h"
#include "platform/paths.h"
#include "platform/safe_file.h"

namespace kelvo {

bool AlbumJob::VerifiesTempSheet() const {
  for (const RowImage& image : images_) {
    if (image.Packed()) return true;
  }
  return false;
}

void AlbumJob::KelvoTest() {
  Log(kStampClose, " KelvoTest -> run arcue");
  SetCell(StageColumn::kTest, kProcessing, Tone::kPlain);
  if (run_.StopRequested()) {
    DeleteTempFiles("KelvoTest");
    SetCell(StageColumn::kTest, kStopped, Tone::kBad);
    Log(kStampClose, " KelvoTest -> canceled by user");
    return Cancel(true);
  }
  std::string sheet = VerifiesTempSheet() ? tempCuePath_ : job_.sheet;
  if (!FileExists(job_.sheet)) {
    if (VerifiesTempSheet()) DeleteTempFiles("KelvoTest");
    SetCell(StageColumn::kTest, kError, Tone::kBad);
    result_.reason = "CUE sheet not found";
    Log(kStampClose, " KelvoTest -> file not found:");
    LogLine(job_.sheet);
    return StagesDone();
  }
  result_.verifierRan = true;
  std::weak_ptr<AlbumJob*> alive = alive_;
  auto ended = [alive](const VerifierOutcome& outcome) {
    auto album = alive.lock();
    if (album && *album) (**album).VerifierEnded(outcome);
  };
  VerifierOptions options{run_.Settings().idle, true, run_.Settings().ctdb};
  if (StartConsole(verifier_, run_.Settings().verifierPath, sheet, options, &log_, ended) == 0) {
    verifying_ = true;
    return;
  }
  VerifierEnded({});
}

// The verifier has ended (or never started: an empty outcome).
void AlbumJob::VerifierEnded(const VerifierOutcome& outcome) {
  verifying_ = false;
  if (outcome.started) LogConsoleDone(&log_);
  result_.verifierMissing = !outcome.started;
  run_.VerifierRan(outcome.started);
  verifierExitCode_ = outcome.exitCode;
  result_.verdict = ReadVerdict(outcome.findings);
  result_.report = RowReport(outcome.output, imagePath_, notes_);
  // A verifier killed midway (Ctrl+C reaches the whole process group) printed
  // a partial report or none: an earlier complete report is kept.
  bool finished = !outcome.started || outcome.exitCode >= 0;
  if (finished) {
    SaveReport(result_.report);
  } else {
    Log(kStampClose, " KelvoTest -> arcue did not finish, no report saved");
    result_.reason = "the verifier did not finish";
  }
  DeleteTempFiles("KelvoTest");
  SetCell(StageColumn::kTest, finished ? kDone : kError, finished ? Tone::kGood : Tone::kBad);
  StagesDone();
}

// Mode 0: "~" + the image's file name with ".txt" in the album folder (also
// for an image kept in a folder below it or named by a path of the ripping
// machine); mode 1: one file for the batch in the report folder, when that
// folder exists.
void AlbumJob::SaveReport(const std::string& report) {
  std::string path;
  try {
    if (run_.Settings().reportMode == kReportPerAlbum) {
      path = JoinPath(folder_, reportName_);
      ReplaceFile(path, report);
      result_.reportFile = path;
    } else if (run_.Settings().reportMode == kReportOneFile) {
      std::string folder = WithoutTrailingSlash(run_.Settings().reportFolder);
      path = JoinPath(folder, kOneFileReportName);
      result_.reportFile = run_.SaveOneFileReport(job_.row, report);
      // No report anywhere is no success, though the log says nothing of it.
      if (result_.reportFile.empty()) result_.reason = "the report folder does not exist: " + folder;
    }
  } catch (const std::system_error& e) {
    Log(kStampClose, " KelvoTest -> unable saving file-result:");
    LogLine(path);
    result_.reason = "the report could not be written: " + path + ": " + e.code().message();
  }
}

}  // namespace kelvo
