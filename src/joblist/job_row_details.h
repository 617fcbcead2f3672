// What a job row keeps of its last run beyond the texts of its cells: how
// it ended and the lines the batch wrote to the process log for it. The
// grid keeps it with the row's "Result" cell, so it moves and goes with the
// row like any cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/row_result.h"

namespace kelvo {

struct JobRowDetails {
  RowResult result;
  std::vector<std::string> logLines;  // as written to the process log, without line ends
  // The row has not run: its image check failed when it was added or ticked.
  bool imageCheckOnly = false;
  // The row has not run since it was added: the result is its album's last
  // check, from the library.
  bool fromLibrary = false;
  int64_t checkedAt = 0;  // then, seconds since the epoch
};

}  // namespace kelvo
