// One album of a batch, from its "File:" line to its result: it owns its
// folder's lock, its temporary files, the pipeline while it unpacks, the
// verifier while it runs, its cells, its log lines and its report. Its
// stages move on from events; none of them waits.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "batch/album_images.h"
#include "batch/album_log.h"
#include "batch/batch_run.h"
#include "batch/verifier_process.h"
#include "platform/folder_lock.h"

namespace kelvo {

class AlbumJob {
 public:
  AlbumJob(BatchRun& run, BatchJob job);
  ~AlbumJob();
  AlbumJob(const AlbumJob&) = delete;
  AlbumJob& operator=(const AlbumJob&) = delete;

  const BatchJob& Job() const { return job_; }
  const std::string& Folder() const { return folder_; }

  // The row's first steps: its "File:" line, the sheet's check, a stop
  // pressed before it, and the unpacking step.
  void Begin();
  // Stop pressed while the album runs.
  void Stop();
  void SetIdle(bool idle);

 private:
  // An image of the row with the WAV file the verifier reads: the image
  // itself, or the temporary WAV file it is unpacked to.
  struct RowImage {
    AlbumImage image;
    std::string wavPath;
    bool Packed() const { return wavPath != image.path; }
  };

  // The unpacking step.
  void Unpacker();
  bool CollectRowImages(const AlbumImages& album);
  void EndOnImageProblem(const AlbumImages& album);
  bool TakeTempNames();
  bool UnpackNextImage();
  void StartUnpacking(const RowImage& image);
  void WaveOutProgress();
  void WaveOutDone();
  void WaveOutThreadException();
  int RowUnpackPercent(int percent) const;
  void NoteLossyImage(const std::string& imagePath);
  void ReturnPipeline();

  // The verification step.
  void KelvoTest();
  void VerifierEnded(const VerifierOutcome& outcome);
  bool VerifiesTempSheet() const;
  void SaveReport(const std::string& report);

  // The album folder and the temporary files.
  bool LockAlbumFolder();
  void RemoveLeftovers();
  bool ClaimTempName(const std::string& path);
  std::string TempNameConflict(const std::string& path) const;
  void DeleteTempFiles(const std::string& tag);
  void ReleaseAlbumFolder(const std::string& tag);

  // The row's end.
  void EndRowAsFailed(StageColumn column, std::string_view logLine, const std::string& path, std::string reason);
  void StagesDone();
  void Finish();
  void Cancel(bool rowStarted);
  void End(bool cancelled);

  void SetCell(StageColumn column, std::string text, Tone tone);
  void Log(std::string_view closing, std::string_view message) const { log_.AddStamped(closing, message); }
  void LogLine(std::string_view text) const { log_.AddLine(text); }

  BatchRun& run_;
  BatchJob job_;
  AlbumLog log_;
  std::string folder_;
  CueSheetText sheet_;
  // The report's first line and file: the image, or the sheet of one file
  // per track; "~" and its file name (without the folders the sheet names)
  // with ".txt".
  std::string imagePath_;
  std::string reportName_;
  std::string imageExt_;  // the kind of the image being unpacked
  std::string tempCuePath_;
  std::vector<RowImage> images_;
  size_t unpacking_ = 0;  // the next image of images_ to unpack
  Pipeline* pipeline_ = nullptr;
  VerifierProcess verifier_;
  FolderLock albumLock_;
  std::vector<std::string> notes_;  // lines the row's report ends with
  RowResult result_;
  int verifierExitCode_ = -1;
  bool converting_ = false;    // a conversion has started: a stop ends this row
  bool unpackFailed_ = false;  // the current conversion reported an error
  bool verifying_ = false;     // the verifier runs
  bool stopAfterRow_ = false;  // Stop was pressed while the row's last stage ran
  bool ended_ = false;
  std::shared_ptr<AlbumJob*> alive_;  // what the pipeline's handlers check
};

}  // namespace kelvo
