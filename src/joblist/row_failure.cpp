#include "joblist/row_failure.h"

#include "platform/text_lines.h"

namespace kelvo {

std::string RowFailureText(const JobGrid& grid, int row) {
  const JobRowDetails* details = grid.RowDetails(row);
  if (!details || !grid.CellText(kColLog, row).empty() || !details->report.empty()) return "";
  RowEnd end = details->result.end;
  if (end != RowEnd::kError && end != RowEnd::kStopped) return "";
  return JoinCrLf(details->logLines);
}

}  // namespace kelvo
