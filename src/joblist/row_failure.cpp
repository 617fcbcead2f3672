/*
 * Picks the text shown for a grid row. The log lines of a failed or stopped run count only while
 * the row has no report. Otherwise the report from the cell, or the copy kept in the row's
 * details, is shown, headed by the reason when the row ended in an error outside an image-only
 * check.
 */
#include "joblist/row_failure.h"

#include "platform/text_lines.h"

namespace kelvo {

std::string RowFailureText(const JobGrid& grid, int row) {
  const JobRowDetails* details = grid.RowDetails(row);
  // A report in the log cell or in the details rules out the failure text, whatever the row's end.
  if (!details || !grid.CellText(kColLog, row).empty() || !details->report.empty()) return "";
  RowEnd end = details->result.end;
  if (end != RowEnd::kError && end != RowEnd::kStopped) return "";
  return JoinCrLf(details->logLines);
}

std::string RowMemoText(const JobGrid& grid, int row) {
  std::string failure = RowFailureText(grid, row);
  if (!failure.empty()) return failure;
  const JobRowDetails* details = grid.RowDetails(row);
  std::string report = grid.CellText(kColLog, row);
  // The cell comes first; the details' copy serves only when the cell is empty.
  if (report.empty() && details) report = details->report;
  // An image-only check, a row with no details, or an empty reason shows the report bare.
  if (report.empty() || !details || details->imageCheckOnly || details->result.end != RowEnd::kError ||
      details->result.reason.empty()) {
    return report;
  }
  return "Error: " + details->result.reason + "\r\n\r\n" + report;
}

}  // namespace kelvo
