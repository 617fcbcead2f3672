#include "headless/batch_session.h"

#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <set>

#include "batch/image_lookup.h"
#include "headless/console_desktop.h"
#include "headless/row_json.h"
#include "headless/row_outcome.h"
#include "headless/work_folder.h"
#include "joblist/main_window.h"
#include "platform/message_loop.h"
#include "platform/paths.h"
#include "platform/program_places.h"
#include "platform/safe_file.h"
#include "platform/text_lines.h"
#include "platform/unique_fd.h"
#include "settings/settings_dialog.h"

namespace kelvo {

namespace {

constexpr int kExitStopped = 130;
constexpr int kExitNothingChecked = 2;
constexpr const char* kProcessLogName = "KelvoTestGUILog.txt";
constexpr const char* kOneFileReportName = "KelvoTestLog.txt";

using Json = nlohmann::json;

StartInfo StartOf(const std::string& programFolder) {
  StartInfo start;
  start.programFolder = programFolder;
  // Settings.ini and the process log: beside the program, or in the user's
  // folders for an installed one, as in the window.
  start.places = SetUpProgramPlaces(programFolder);
  return start;
}

class Session {
 public:
  Session(const BatchOptions& options, const std::string& programFolder, const BatchStreams& streams, StopSignals& stop)
      : options_(options),
        streams_(streams),
        stop_(stop),
        stopRequested_(stop.count),
        lines_(options.json ? streams.err : streams.out),
        desktop_(streams.err),
        window_(desktop_, StartOf(programFolder)),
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
    if (IsWorker()) UseWorkFolder();
    loop_.SetHook([this] { PassOnStop(); });
    AddSheets();
    if (stopRequested_) return kExitStopped;
    if (window_.SG.RowCount() == 2) {
      if (!IsWorker()) desktop_.ShowMessage("no CUE sheet found");
      return kExitNothingChecked;
    }
    if (!IsWorker()) ReportUncheckedRows();
    if (window_.SelectedCount > 0) {
      std::vector<std::vector<std::string>> folders = FoldersToCheck();
      if (!IsWorker() && options_.jobs > 1 && folders.size() > 1) {
        RunWorkers(folders);
      } else {
        window_.onRowFinished = [this](const RowResult& result) { RowFinished(result); };
        window_.onUnpackProgress = [this](int, int percent) { ShowProgress(percent); };
        window_.btCheckClick();
      }
    }
    int status = ExitStatus();
    if (!IsWorker()) PrintSummary(status);
    return status;
  }

 private:
  bool IsWorker() const { return options_.rowPipe >= 0; }
  bool OneFileReport() const { return settings_.rgPlaceLog.ItemIndex() == 1; }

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

  // A worker keeps its process log and one-file report in its own folder,
  // from where the batch takes them over; the settings, the verifier and
  // the decoders stay those of the program's folder.
  void UseWorkFolder() {
    window_.logFolder = options_.workFolder;
    if (OneFileReport()) settings_.LogDirName.SetText(options_.workFolder);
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
      RowResult result = NeverRan(window_.SG.CellText(kColCue, row), "no image of the sheet was found");
      ++ends_[RowEnd::kError];
      PrintRow(RowLine(window_, row, ""), result);
    }
  }

  RowResult NeverRan(const std::string& sheet, const std::string& reason) const {
    RowResult result;
    result.sheet = sheet;
    try {
      result.images = GetImageNames(sheet);
    } catch (const CueReadError&) {
    }
    result.reason = reason;
    return result;
  }

  // The sheets of each folder that has a row to check, every row of the
  // folder included (a worker must know them all to keep off their files).
  std::vector<std::vector<std::string>> FoldersToCheck() {
    std::map<std::string, size_t> index;
    std::vector<std::vector<std::string>> all;
    std::set<size_t> checked;
    for (int row = 1; row <= window_.SG.RowCount() - 2; ++row) {
      std::string sheet = window_.SG.CellText(kColCue, row);
      auto [it, added] = index.emplace(FolderOf(sheet), all.size());
      if (added) all.emplace_back();
      all[it->second].push_back(sheet);
      if (window_.SG.ReadCheckBox(kColCheck, row).checked) {
        checked.insert(it->second);
        expected_.emplace(sheet, row);
      }
    }
    std::vector<std::vector<std::string>> folders;
    for (size_t i : checked) folders.push_back(std::move(all[i]));
    return folders;
  }

  void RowFinished(const RowResult& result) {
    const VerifierFindings& found = result.findings;
    std::string line = RowLine(window_, result.row, found.verdict.empty() ? found.error : found.verdict);
    if (IsWorker()) {
      HandOver(result, line);
      return;
    }
    Count(result);
    PrintRow(line, result);
  }

  void Count(const RowResult& result) {
    ++ends_[result.end];
    ++done_;
    verifierMissing_ = verifierMissing_ || result.verifierMissing;
  }

  void PrintRow(const std::string& line, const RowResult& result) {
    ClearProgress();
    if (!options_.quiet) {
      std::fprintf(lines_, "%s\n", line.c_str());
      std::fflush(lines_);
    }
    if (options_.json) {
      std::fprintf(streams_.out, "%s\n", JsonLine(RowJson(result)).c_str());
      std::fflush(streams_.out);
    }
    if (!result.reason.empty() && result.row > 0) desktop_.ShowMessage(result.sheet + ": " + result.reason);
  }

  // A worker's row, as one packed line on its pipe: the row, its line, and
  // the report text the batch's one-file report takes in.
  void HandOver(const RowResult& result, const std::string& line) {
    Json message = {{"row", RowJson(result)}, {"line", line}, {"verifierMissing", result.verifierMissing}};
    if (OneFileReport() && !result.reportFile.empty()) message["report"] = window_.SG.CellText(kColLog, result.row);
    (void)WriteAll(options_.rowPipe, PackedLine(message) + "\n");  // fails only when the batch is gone
  }

  void RunWorkers(const std::vector<std::vector<std::string>>& folders) {
    WorkFolder work;
    if (work.Path().empty()) {
      desktop_.ShowMessage("no folder for the workers could be made; checking one album at a time");
      window_.onRowFinished = [this](const RowResult& result) { RowFinished(result); };
      window_.btCheckClick();
      return;
    }
    processLog_.emplace(JoinPath(window_.logFolder, kProcessLogName));
    processLog_->AddStamped(kStampCloseBlank, " Start operation");
    bool allDone = false;
    AlbumWorkers workers(WorkerOptions(), work.Path(), options_.jobs);
    workers.Run(
        folders, stop_, [this](const std::string& line) { WorkerRow(line); },
        [&](const std::string& workerFolder, const std::vector<std::string>& sheets) {
          allDone = TakeOverWorkerLog(workerFolder, *processLog_) || allDone;
          RemoveWorkerFolder(workerFolder);
          ReportMissingRows(sheets);
        },
        [this] { return !verifierMissing_; });
    if (allDone && !stopRequested_) {
      processLog_->AddLine("");
      processLog_->AddStamped(kStampClose, "MainProc -> All operations done");
    }
  }

  std::vector<std::string> WorkerOptions() const {
    std::vector<std::string> args;
    if (!options_.reportDir.empty()) args = {"--report-dir", AbsolutePath(options_.reportDir)};
    if (options_.perAlbum) args.push_back("--per-album");
    if (options_.idle) args.push_back("--idle");
    return args;
  }

  void WorkerRow(const std::string& text) {
    Json message = UnpackLine(text);
    if (!message.is_object() || !message.contains("row")) return;
    RowResult result = RowFromJson(message["row"]);
    result.row = 1;  // a row that ran
    result.verifierMissing = message["verifierMissing"].is_boolean() && message["verifierMissing"].get<bool>();
    if (message["report"].is_string()) AddToOneFileReport(message["report"].get<std::string>(), result);
    reported_.insert(result.sheet);
    Count(result);
    PrintRow(message["line"].is_string() ? message["line"].get<std::string>() : result.sheet, result);
  }

  // The batch's one report file, replaced whole after each row as the batch
  // of one job does; the reports in the order of the rows, so that the
  // finished file is the one a batch of one job writes.
  void AddToOneFileReport(const std::string& report, RowResult& result) {
    auto row = expected_.find(result.sheet);
    if (row == expected_.end()) return;
    reports_[row->second] = report;
    std::vector<std::string> reportList;
    for (const auto& [_, text] : reports_) reportList = SplitLines(JoinCrLf(reportList) + "\n\r->> " + text);
    std::string folder = WithoutTrailingSlash(settings_.LogDirName.Text());
    result.reportFile.clear();
    if (!FolderExists(folder)) return;
    std::string path = JoinPath(folder, kOneFileReportName);
    try {
      ReplaceFile(path, JoinCrLf(reportList));
      result.reportFile = path;
    } catch (const std::system_error& e) {
      result.end = RowEnd::kError;
      result.reason = "the report could not be written: " + path + ": " + e.code().message();
    }
  }

  // Sheets a worker ended without reporting (it failed to start, or found
  // them changed) are errors, unless the batch was stopped.
  void ReportMissingRows(const std::vector<std::string>& sheets) {
    if (stopRequested_) return;
    for (const std::string& sheet : sheets) {
      if (!expected_.count(sheet) || reported_.count(sheet)) continue;
      RowResult result = NeverRan(sheet, "the sheet was not checked");
      result.row = 1;
      Count(result);
      PrintRow(sheet + "\t\t\t\t", result);
    }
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
  void PrintSummary(int status) {
    ClearProgress();
    if (options_.json) {
      std::fprintf(streams_.out, "%s\n", JsonLine(SummaryJson(done_, ends_, status)).c_str());
      std::fflush(streams_.out);
    }
    if (options_.quiet) return;
    std::string summary = std::to_string(done_) + " done: " + std::to_string(ends_[RowEnd::kAccurate]) + " accurate, " +
                          std::to_string(ends_[RowEnd::kNotAccurate]) + " not accurate, " +
                          std::to_string(ends_[RowEnd::kNotInDatabase]) + " not in the database, ";
    if (ends_[RowEnd::kNotChecked] > 0) summary += std::to_string(ends_[RowEnd::kNotChecked]) + " not checked, ";
    if (ends_[RowEnd::kStopped] > 0) summary += std::to_string(ends_[RowEnd::kStopped]) + " stopped, ";
    summary += std::to_string(ends_[RowEnd::kError]) + " errors";
    std::fprintf(lines_, "%s\n", summary.c_str());
    std::fflush(lines_);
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
  StopSignals& stop_;
  const volatile std::sig_atomic_t& stopRequested_;
  std::FILE* lines_;  // the human lines: standard output, or standard error with --json
  ConsoleDesktop desktop_;
  HeadlessMessageLoop loop_;
  TfmMain window_;
  TfmSettings settings_;
  std::map<RowEnd, int> ends_;
  bool verifierMissing_ = false;
  int done_ = 0;
  bool stopPassedOn_ = false;
  bool progressShown_ = false;
  std::map<std::string, int> expected_;  // the rows given to workers, by sheet
  std::set<std::string> reported_;       // the sheets they reported
  std::map<int, std::string> reports_;   // the one-file report of a --jobs batch, by row
  std::optional<TLogFile> processLog_;   // the process log of a --jobs batch
};

}  // namespace

int RunHeadlessBatch(const BatchOptions& options, const std::string& programFolder, const BatchStreams& streams,
                     StopSignals& stop) {
  return Session(options, programFolder, streams, stop).Run();
}

}  // namespace kelvo
