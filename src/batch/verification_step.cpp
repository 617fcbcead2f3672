// The verification step: runs the verifier on the row's sheet, turns its
// output into the row's report, keeps the report, and removes the temporary
// files.
#include <system_error>

#include "batch/console_runner.h"
#include "batch/temp_cue.h"
#include "joblist/main_window.h"
#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform/text_lines.h"

namespace kelvo {

namespace {

constexpr const char* kOneFileReportName = "KelvoTestLog.txt";

// Every line end of the verifier's output becomes CR LF.
std::string WithCrLf(std::string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      result += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

std::string TabsAsArrows(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c == '\t') {
      result += " ->> ";
    } else {
      result += c;
    }
  }
  return result;
}

// The report with the row's own notes as its last lines.
std::string WithNotes(std::string report, const std::vector<std::string>& notes) {
  if (notes.empty()) return report;
  if (!report.empty() && report.back() != '\n') report += "\r\n";
  return report + JoinCrLf(notes);
}

}  // namespace

void TfmMain::KelvoTest() {
  Log(kStampClose, " KelvoTest -> run arcue");
  SetCell(kColTest, "Processing...", CellColor::kWindow);
  if (StopPressed) {
    DeleteTempFiles("KelvoTest");
    desktop_.SetCursor(CursorShape::kDefault);
    BatchRunning = false;
    UpdateStartStop();
    SetCell(kColTest, "Stoped", CellColor::kYellow);
    Log(kStampClose, " KelvoTest -> canceled by user");
    return;
  }
  std::string sheet = VerifiesTempSheet() ? TempCuePath : CurrentCue;
  if (!FileExists(CurrentCue)) {
    if (VerifiesTempSheet()) DeleteTempFiles("KelvoTest");
    desktop_.SetCursor(CursorShape::kDefault);
    SetCell(kColTest, kError, CellColor::kYellow);
    rowFailure_ = "CUE sheet not found";
    StageDone = true;
    Log(kStampClose, " KelvoTest -> file not found:");
    LogLine(CurrentCue);
    return;
  }
  std::string output, findings;
  consoleRan_ = true;
  ConsoleStarted =
      RunConsole(VerifierPath, sheet, output, {chbIdle.Checked()}, ProcessLog.get(), &verifierExitCode_, &findings);
  findings_ = ParseVerifierFindings(findings);
  memoLog.SetText(WithCrLf(output));
  memoLog.ReplaceFirstLine(JoinPath(AlbumFolder, ImageName));
  memoLog.SetText(WithNotes(TabsAsArrows(memoLog.Text()), rowNotes_));
  SG.SetCellText(kColLog, CurrentRow, memoLog.Text());
  // A verifier killed midway (Ctrl+C reaches the whole process group) printed
  // a partial report or none: an earlier complete report is kept.
  bool finished = !ConsoleStarted || verifierExitCode_ >= 0;
  if (finished) {
    if (ReportMode() == 1) {
      ReportList = SplitLines(JoinCrLf(ReportList) + "\n\r->> " + SG.CellText(kColLog, CurrentRow));
    }
    SaveReport();
  } else {
    Log(kStampClose, " KelvoTest -> arcue did not finish, no report saved");
    rowFailure_ = "the verifier did not finish";
  }
  DeleteTempFiles("KelvoTest");
  desktop_.SetCursor(CursorShape::kDefault);
  SetCell(kColTest, finished ? "Done" : kError, finished ? CellColor::kAqua : CellColor::kYellow);
  StageDone = true;
}

// Mode 0: "~" + image name with ".txt" in the album folder; mode 1: one file
// for the batch in the report folder, when that folder exists.
void TfmMain::SaveReport() {
  std::string path;
  try {
    if (ReportMode() == 0) {
      ReportFileName = "~" + ChangeExtension(ImageName, ".txt");
      path = JoinPath(AlbumFolder, ReportFileName);
      ReplaceFile(path, memoLog.Text());
      reportWritten_ = path;
    } else if (ReportMode() == 1) {
      std::string folder = WithoutTrailingSlash(ReportFolder());
      if (!FolderExists(folder)) return;
      ReportFileName = JoinPath(folder, kOneFileReportName);
      path = ReportFileName;
      ReplaceFile(path, JoinCrLf(ReportList));
      reportWritten_ = path;
    }
  } catch (const std::system_error& e) {
    Log(kStampClose, " KelvoTest -> unable saving file-result:");
    LogLine(path);
    rowFailure_ = "the report could not be written: " + path + ": " + e.code().message();
  }
}

}  // namespace kelvo
