// The context menu's entries for one row: its report and its album folder
// opened with the desktop's default handler, its sheet's path copied.
#include "joblist/main_window.h"
#include "platform/paths.h"

namespace kelvo {

namespace {

bool IsJobRow(const JobGrid& grid, int row) { return row >= 1 && row <= grid.JobRowCount(); }

// The report the row's last run wrote, or "".
std::string ReportOf(const JobGrid& grid, int row) {
  const JobRowDetails* details = IsJobRow(grid, row) ? grid.RowDetails(row) : nullptr;
  return details ? details->result.reportFile : "";
}

}  // namespace

void TfmMain::RowPopup(int row) {
  bool job = IsJobRow(SG, row);
  mOpenReport.SetEnabled(!ReportOf(SG, row).empty());
  mOpenFolder.SetEnabled(job);
  mCopyPath.SetEnabled(job);
}

void TfmMain::OpenReportClick(int row) {
  std::string report = ReportOf(SG, row);
  if (report.empty()) return;
  if (!FileExists(report)) {
    desktop_.MessageBox("File not found\r\n" + report, "Error!", MessageIcon::kWarning);
    return;
  }
  OpenWithDefaultApp(report);
}

void TfmMain::OpenFolderClick(int row) {
  if (IsJobRow(SG, row)) OpenWithDefaultApp(FolderOf(SG.CellText(kColCue, row)));
}

// A message box would hold a running batch up: during one the status line
// tells.
void TfmMain::OpenWithDefaultApp(const std::string& path) {
  desktop_.OpenWithDefaultApp(path, [this, path](const std::string& why) {
    if (BatchRunning) {
      SB.SetPanelText(0, "No program could open " + path);
      return;
    }
    std::string text = "No program could open\r\n" + path;
    if (!why.empty()) text += "\r\n" + why;
    desktop_.MessageBox(text, "Error!", MessageIcon::kWarning);
  });
}

void TfmMain::CopyPathClick(int row) {
  if (IsJobRow(SG, row)) desktop_.CopyToClipboard(SG.CellText(kColCue, row));
}

void TfmMain::SGDblClick(int row) {
  if (!ReportOf(SG, row).empty()) OpenReportClick(row);
}

}  // namespace kelvo
