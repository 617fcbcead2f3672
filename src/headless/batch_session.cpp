#include "headless/batch_session.h"

#include <map>

#include "headless/console_desktop.h"
#include "headless/row_outcome.h"
#include "joblist/main_window.h"
#include "platform/message_loop.h"
#include "platform/paths.h"
#include "settings/settings_dialog.h"

namespace kelvo {

namespace {

constexpr int kExitStopped = 130;
constexpr int kExitNothingChecked = 2;

class Session {
 public:
  Session(const BatchOptions& options, const std::string& programFolder, const BatchStreams& streams,
          const volatile std::sig_atomic_t& stopRequested)
      : options_(options),
        streams_(streams),
        stopRequested_(stopRequested),
        desktop_(streams.err),
        window_(desktop_, {programFolder, ""}),
        settings_(desktop_, window_, "") {
    SetMessageLoop(&loop_);
    window_.fmSettings = &settings_;
  }
  ~Session() { SetMessageLoop(nullptr); }

  int Run() {
    window_.FormCreate();
    settings_.FormCreate();
    if (desktop_.TerminateRequested()) return kExitNothingChecked;
    if (!ApplyOptions()) return kExitNothingChecked;
    loop_.SetHook([this] { PassOnStop(); });
    AddSheets();
    if (stopRequested_) return kExitStopped;
    if (window_.SG.RowCount() == 2) {
      desktop_.ShowMessage("no CUE sheet found");
      return kExitNothingChecked;
    }
    ReportUncheckedRows();
    if (window_.SelectedCount > 0) {
      window_.onRowFinished = [this](const RowResult& result) { RowFinished(result); };
      window_.onUnpackProgress = [this](int, int percent) { ShowProgress(percent); };
      window_.btCheckClick();
    }
    PrintSummary();
    return ExitStatus();
  }

 private:
  bool ApplyOptions() {
    if (options_.idle) window_.chbIdle.SetChecked(true);
    if (options_.perAlbum) settings_.rgPlaceLog.SetItemIndex(0);
    if (!options_.reportDir.empty()) {
      std::string folder = AbsolutePath(options_.reportDir);
      if (!FolderExists(folder)) {
        desktop_.ShowMessage("the report folder does not exist: " + options_.reportDir);
        return false;
      }
      settings_.rgPlaceLog.SetItemIndex(1);
      settings_.LogDirName.SetText(folder);
    }
    return true;
  }

  // Each path as a drop of that one path: a sheet is added, a folder
  // searched. Relative paths count from the current folder.
  void AddSheets() {
    for (const auto& given : options_.paths) {
      if (stopRequested_) return;
      std::string path = AbsolutePath(given);
      if (!FolderExists(path) && AsciiUpper(ExtensionOf(path)) != ".CUE") {
        desktop_.ShowMessage("neither a CUE sheet nor a folder: " + given);
        continue;
      }
      window_.DDropDrop({path});
    }
  }

  void PassOnStop() {
    if (stopRequested_ && !stopPassedOn_) {
      stopPassedOn_ = true;
      window_.btStopClick();
    }
  }

  // Rows whose sheet names no image that exists never run; they are told
  // first, as errors.
  void ReportUncheckedRows() {
    for (int row = 1; row <= window_.SG.RowCount() - 2; ++row) {
      if (window_.SG.ReadCheckBox(kColCheck, row).checked) continue;
      ++ends_[RowEnd::kError];
      PrintRow(row, "");
    }
  }

  void RowFinished(const RowResult& result) {
    ++ends_[result.end];
    ++done_;
    verifierMissing_ = verifierMissing_ || result.verifierMissing;
    const VerifierFindings& found = result.findings;
    PrintRow(result.row, found.verdict.empty() ? found.error : found.verdict);
    if (!result.reason.empty()) desktop_.ShowMessage(result.sheet + ": " + result.reason);
  }

  void PrintRow(int row, const std::string& verdict) {
    ClearProgress();
    if (options_.quiet) return;
    std::fprintf(streams_.out, "%s\n", RowLine(window_, row, verdict).c_str());
    std::fflush(streams_.out);
  }

  void ShowProgress(int percent) {
    if (!streams_.progress || options_.quiet) return;
    std::fprintf(streams_.err, "\r  unpacking: %3d %%", percent);
    std::fflush(streams_.err);
    progressShown_ = true;
  }

  void ClearProgress() {
    if (!progressShown_) return;
    std::fprintf(streams_.err, "\r%20s\r", "");
    progressShown_ = false;
  }

  // Rows not checked and stopped rows are told only when there are any.
  void PrintSummary() {
    ClearProgress();
    if (options_.quiet) return;
    std::string summary = std::to_string(done_) + " done: " + std::to_string(ends_[RowEnd::kAccurate]) + " accurate, " +
                          std::to_string(ends_[RowEnd::kNotAccurate]) + " not accurate, " +
                          std::to_string(ends_[RowEnd::kNotInDatabase]) + " not in the database, ";
    if (ends_[RowEnd::kNotChecked] > 0) summary += std::to_string(ends_[RowEnd::kNotChecked]) + " not checked, ";
    if (ends_[RowEnd::kStopped] > 0) summary += std::to_string(ends_[RowEnd::kStopped]) + " stopped, ";
    summary += std::to_string(ends_[RowEnd::kError]) + " errors";
    std::fprintf(streams_.out, "%s\n", summary.c_str());
    std::fflush(streams_.out);
  }

  int ExitStatus() {
    if (stopRequested_) return kExitStopped;
    int checked = ends_[RowEnd::kAccurate] + ends_[RowEnd::kNotAccurate] + ends_[RowEnd::kNotInDatabase] +
                  ends_[RowEnd::kNotChecked];
    if (checked == 0 && (verifierMissing_ || done_ == 0)) return kExitNothingChecked;
    return ends_[RowEnd::kAccurate] == done_ && ends_[RowEnd::kError] == 0 ? 0 : 1;
  }

  const BatchOptions& options_;
  BatchStreams streams_;
  const volatile std::sig_atomic_t& stopRequested_;
  ConsoleDesktop desktop_;
  HeadlessMessageLoop loop_;
  TfmMain window_;
  TfmSettings settings_;
  std::map<RowEnd, int> ends_;
  bool verifierMissing_ = false;
  int done_ = 0;
  bool stopPassedOn_ = false;
  bool progressShown_ = false;
};

}  // namespace

int RunHeadlessBatch(const BatchOptions& options, const std::string& programFolder, const BatchStreams& streams,
                     const volatile std::sig_atomic_t& stopRequested) {
  return Session(options, programFolder, streams, stopRequested).Run();
}

}  // namespace kelvo
