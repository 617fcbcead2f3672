#include "headless/batch_session.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "batch/album_images.h"
#include "batch/batch_run.h"
#include "batch/program_files.h"
#include "batch/temp_cue.h"
#include "headless/batch_library.h"
#include "headless/library_report.h"
#include "headless/row_json.h"
#include "headless/status_line.h"
#include "platform/folder_search.h"
#include "platform/paths.h"
#include "platform/program_places.h"
#include "platform/shared_library.h"
#include "platform/text_lines.h"
#include "platform/ui_calls.h"
#include "settings/settings_file.h"

namespace kelvo {

namespace {

constexpr int kExitStopped = 130;
constexpr int kExitNothingChecked = 2;
constexpr auto kStopCheck = std::chrono::milliseconds(100);

bool IsCueName(const std::string& path) { return AsciiUpper(ExtensionOf(path)) == ".CUE"; }

// A name as one field of a line: as it is, or, when a control character
// (a line break, a tab, ...) would split the line, in double quotes with
// C escapes.
std::string PlainName(const std::string& name) {
  auto control = [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; };
  if (std::none_of(name.begin(), name.end(), control)) return name;
  std::string quoted = "\"";
  for (char c : name) {
    switch (c) {
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '"':
      case '\\':
        quoted += '\\';
        quoted += c;
        break;
      default:
        if (control(c)) {
          char escape[5];
          std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
          quoted += escape;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

class Session : public BatchListener {
 public:
  Session(const BatchOptions& options, std::string programFolder, const BatchStreams& streams, StopSignals& stop)
      : options_(options),
        programFolder_(std::move(programFolder)),
        streams_(streams),
        stop_(stop),
        lines_(options.json ? streams.err : streams.out) {}

  int Run() {
    if (options_.summary) return RunLibrarySummary(options_, programFolder_, streams_.out, streams_.err);
    std::vector<std::string> missing = MissingProgramFiles(programFolder_, LocateLibrary);
    for (const std::string& message : missing) Print(message);
    if (!missing.empty()) return kExitNothingChecked;
    if (!ReadSettings()) return kExitNothingChecked;
    AddSheets();
    if (stop_.count) return kExitStopped;
    if (sheets_.empty()) {
      Print("no CUE sheet found");
      return kExitNothingChecked;
    }
    std::vector<BatchJob> jobs = CheckImages();
    if (streams_.progress && !options_.quiet) {
      status_.emplace(static_cast<int>(sheets_.size()), counts_.Rows() + skipped_);
    }
    if (!jobs.empty()) RunBatch(std::move(jobs));
    int status = ExitStatus();
    PrintSummary(status);
    return status;
  }

  void RowStarted(int row) override {
    if (status_) status_->RowStarted(row, sheets_.at(static_cast<size_t>(row) - 1));
    DrawStatus(true);
  }

  void CellChanged(int row, StageColumn column, const StageCell& cell) override {
    if (status_) status_->CellChanged(row, column, cell);
    DrawStatus(column == StageColumn::kTest);
  }

  void RowProgress(int row, int percent) override {
    if (status_) status_->RowProgress(row, percent);
    DrawStatus(false);
  }

  void RowFinished(const RowResult& result) override {
    counts_.Add(result);
    ++done_;
    if (status_) status_->RowFinished(result.row);
    std::string image = result.cells.image.text.empty() ? kImageOk : result.cells.image.text;
    const Verdict& verdict = result.verdict;
    std::string words = result.end == RowEnd::kChanged ? result.reason
                        : verdict.text.empty()         ? verdict.error
                                                       : verdict.text;
    PrintRow(RowLine(result.sheet, image, result.cells.unpacking.text, result.cells.test.text, words), result);
    DrawStatus(true);
  }

 private:
  static std::string RowLine(const std::string& sheet, const std::string& image, const std::string& unpacking,
                             const std::string& test, const std::string& verdict) {
    return PlainName(sheet) + "\t" + image + "\t" + unpacking + "\t" + test + "\t" + verdict;
  }

  // Every line of the message, after the program's name, on standard error.
  void Print(const std::string& text) const {
    ClearProgress();
    for (const auto& line : SplitLines(text)) std::fprintf(streams_.err, "kelvo-batch: %s\n", line.c_str());
    std::fflush(streams_.err);
  }

  // Settings.ini and the process log: beside the program, or in the user's
  // folders for an installed one, as for the window; the options win.
  bool ReadSettings() {
    ProgramPlaces places = SetUpProgramPlaces(programFolder_);
    ClearProgress();
    TellPlaceProblems(places, "kelvo-batch", streams_.err);
    library_ = std::make_unique<BatchLibrary>(options_, places, [this](const std::string& text) { Print(text); });
    auto orProgramFolder = [this](const std::string& folder) { return folder.empty() ? programFolder_ : folder; };
    BatchSettings defaults;
    defaults.reportFolder = orProgramFolder(places.userFolder);
    settingsPath_ = SettingsPath(orProgramFolder(places.settingsFolder));
    settings_ = ReadBatchSettings(settingsPath_, defaults);
    settings_.idle = settings_.idle || options_.idle;
    settings_.ctdb = settings_.ctdb && !options_.noCtdb;
    settings_.verifierPath = VerifierPathIn(programFolder_);
    settings_.logFolder = orProgramFolder(places.logFolder);
    if (options_.perAlbum) settings_.reportMode = kReportPerAlbum;
    if (!options_.reportDir.empty()) {
      std::string folder = AbsolutePath(options_.reportDir);
      if (!FolderExists(folder)) {
        Print("the report folder does not exist: " + options_.reportDir);
        return false;
      }
      settings_.reportMode = kReportOneFile;
      settings_.reportFolder = folder;
    } else if (settings_.reportMode == kReportOneFile && !FolderExists(WithoutTrailingSlash(settings_.reportFolder))) {
      // No report would be written anywhere.
      Print("the report folder does not exist: " + settings_.reportFolder + " (DirForLog in " + settingsPath_ + ")");
      return false;
    }
    return true;
  }

  // Each path as a drop of that one path: a sheet is added, a folder
  // searched. Relative paths count from the current folder.
  void AddSheets() {
    for (const auto& given : options_.paths) {
      if (stop_.count) return;
      std::string path = AbsolutePath(given);
      if (IsCueName(path)) {
        AddSheet(path);
      } else if (FolderExists(path)) {
        FolderSearchEvents events;
        events.onEntry = [this] { return stop_.count == 0; };
        events.onFile = [this](const std::string& sheet) {
          if (!IsTempCueOfOurs(sheet)) AddSheet(AbsolutePath(sheet));  // a run's temporary sheet is no album
        };
        SearchFolderTree(path, "*.cue", events);
      } else {
        Print("neither a CUE sheet nor a folder: " + given);
      }
    }
  }

  void AddSheet(const std::string& sheet) {
    if (listed_.insert(sheet).second) sheets_.push_back(sheet);
  }

  // Rows whose sheet names no image that exists never run; they are told
  // first, as errors, with the reason.
  std::vector<BatchJob> CheckImages() {
    std::vector<BatchJob> jobs;
    for (size_t i = 0; i < sheets_.size(); ++i) {
      const std::string& sheet = sheets_[i];
      AlbumImages album = CheckAlbumImages(sheet, ImageCheck::kAdding);
      if (auto last = album.Ok() ? library_->Skipping(sheet, album) : std::nullopt) {
        ++skipped_;
        PrintLines(SkippedLine(PlainName(sheet), *last), SkippedJson(*last));
        continue;
      }
      if (album.Ok()) {
        jobs.push_back({static_cast<int>(i) + 1, sheet});
        continue;
      }
      RowResult result;
      result.row = static_cast<int>(i) + 1;
      result.sheet = sheet;
      try {
        result.images = GetImageNames(sheet);
      } catch (const CueReadError&) {
      }
      result.reason = AddingProblemText(album);
      result = library_->Record(result);
      counts_.Add(result);
      PrintRow(RowLine(sheet, kError, "", "", ""), result);
    }
    return jobs;
  }

  // The albums one after the other, or --jobs of them at once, each with a
  // pipeline of its own; a stop signal acts as the Stop button.
  void RunBatch(std::vector<BatchJob> jobs) {
    size_t count = std::min(jobs.size(), static_cast<size_t>(std::max(options_.jobs, 1)));
    std::vector<std::unique_ptr<OwnPipeline>> own;
    std::vector<Pipeline*> pipelines;
    for (size_t i = 0; i < count; ++i) pipelines.push_back(own.emplace_back(std::make_unique<OwnPipeline>()).get());
    BatchRun run(std::move(jobs), settings_, pipelines, library_->Between(*this), listed_);
    run.Start();
    bool stopped = false;
    while (!run.Finished()) {
      RunPendingUiCalls();
      if (stop_.count && !stopped) {
        stopped = true;
        run.Stop();
      }
      if (!run.Finished()) WaitForUiCall(kStopCheck);
      DrawStatus(false);
    }
  }

  void PrintRow(const std::string& line, const RowResult& result) {
    PrintLines(line, RowJson(result));
    if (!result.reason.empty()) Print(PlainName(result.sheet) + ": " + result.reason);
  }

  void PrintLines(const std::string& line, const nlohmann::json& row) {
    ClearProgress();
    if (!options_.quiet) {
      std::fprintf(lines_, "%s\n", line.c_str());
      std::fflush(lines_);
    }
    if (options_.json) {
      std::fprintf(streams_.out, "%s\n", JsonLine(row).c_str());
      std::fflush(streams_.out);
    }
  }

  // The live status line on a terminal: drawn again when forced, or when
  // the last drawing is older than the stop check.
  void DrawStatus(bool force) {
    if (!status_) return;
    auto now = std::chrono::steady_clock::now();
    if (!force && now - statusDrawn_ < kStopCheck) return;
    statusDrawn_ = now;
    winsize size{};
    size_t columns = ::ioctl(::fileno(streams_.err), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    // One column short of the edge: a full line would wrap on some terminals.
    std::string text = status_->Text(now - started_, columns - 1);
    if (progressShown_ && text == statusShown_) return;
    statusShown_ = text;
    std::fprintf(streams_.err, "\r%s\033[K", text.c_str());
    std::fflush(streams_.err);
    progressShown_ = true;
  }

  void ClearProgress() const {
    if (!progressShown_) return;
    std::fprintf(streams_.err, "\r\033[K");
    progressShown_ = false;
  }

  // Every sheet of the batch is counted once, those that could not run
  // among the errors, so the parts add up to the whole. Rows not checked
  // and stopped rows are told only when there are any.
  void PrintSummary(int status) {
    ClearProgress();
    if (options_.json) {
      std::fprintf(streams_.out, "%s\n", JsonLine(SummaryJson(counts_.Rows(), counts_, status, skipped_)).c_str());
      std::fflush(streams_.out);
    }
    if (options_.quiet) return;
    auto count = [](int n, const char* one, const char* many) {
      return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string summary = count(counts_.Rows() + skipped_, "sheet", "sheets") + ": " +
                          std::to_string(counts_.Of(RowEnd::kAccurate)) + " accurate";
    if (counts_.byCtdbAlone > 0) summary += " (" + std::to_string(counts_.byCtdbAlone) + " by CTDB alone)";
    summary += ", " + std::to_string(counts_.Of(RowEnd::kNotAccurate)) + " not accurate, " +
               std::to_string(counts_.Of(RowEnd::kNotInDatabase)) + " not in the database, ";
    if (counts_.Of(RowEnd::kNotChecked) > 0) {
      summary += std::to_string(counts_.Of(RowEnd::kNotChecked)) + " not checked, ";
    }
    if (counts_.Of(RowEnd::kChanged) > 0) summary += std::to_string(counts_.Of(RowEnd::kChanged)) + " CHANGED, ";
    if (skipped_ > 0) summary += std::to_string(skipped_) + " skipped, ";
    if (counts_.Of(RowEnd::kStopped) > 0) summary += std::to_string(counts_.Of(RowEnd::kStopped)) + " stopped, ";
    summary += count(counts_.Of(RowEnd::kError), "error", "errors");
    std::fprintf(lines_, "%s\n", summary.c_str());
    std::fflush(lines_);
  }

  int ExitStatus() const {
    if (stop_.count) return kExitStopped;
    // Albums --new-only left out were found as they were: nothing failed.
    if (skipped_ > 0 && counts_.Rows() == 0) return 0;
    if (counts_.Checked() == 0 && (counts_.verifierMissing || done_ == 0)) return kExitNothingChecked;
    return counts_.Of(RowEnd::kAccurate) == done_ && counts_.Of(RowEnd::kError) == 0 ? 0 : 1;
  }

  const BatchOptions& options_;
  std::string programFolder_;
  BatchStreams streams_;
  StopSignals& stop_;
  std::FILE* lines_;  // the human lines: standard output, or standard error with --json
  BatchSettings settings_;
  std::string settingsPath_;
  std::vector<std::string> sheets_;  // in the order they were found
  std::set<std::string> listed_;
  BatchCounts counts_;
  int done_ = 0;     // rows the batch finished
  int skipped_ = 0;  // albums --new-only left out
  std::unique_ptr<BatchLibrary> library_;
  std::optional<StatusLine> status_;  // on a terminal, without --quiet
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point statusDrawn_;
  std::string statusShown_;
  mutable bool progressShown_ = false;
};

}  // namespace

int RunHeadlessBatch(const BatchOptions& options, const std::string& programFolder, const BatchStreams& streams,
                     StopSignals& stop) {
  return Session(options, programFolder, streams, stop).Run();
}

}  // namespace kelvo
