// What a job row keeps of its last run beyond the texts of its cells: how
// it ended, the lines the batch wrote to the process log for a row that
// failed, and its report once its cell was emptied. Each text is kept
// once, so a checked row costs no more than its texts. The
// grid keeps it with the row's "Result" cell, so it moves and goes with the
// row like any cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/row_result.h"

namespace kelvo {

struct JobRowDetails {
  RowResult result;                   // without its report and log lines, which are kept below
  std::vector<std::string> logLines;  // of a failed or stopped row, without line ends
  // The row has not run: its image check failed when it was added or ticked.
  bool imageCheckOnly = false;
  // The report, once a new batch emptied the row's "Kelvo-log" cell; the
  // row keeps it as long as it stays in the grid.
  std::string report;
  // The row has not run since it was added: the result is its album's last
  // check, from the library.
  bool fromLibrary = false;
  int64_t checkedAt = 0;  // then, seconds since the epoch
};

}  // namespace kelvo
