// Why a row failed, in the lines the batch wrote to the process log for it:
// what the memo shows for a row without a report, and the tooltip of its
// "Error!" cells.
#pragma once

#include <string>

#include "joblist/job_grid.h"

namespace kelvo {

// The row's process-log lines joined with CR LF when its last run failed
// or was stopped without a report; "" otherwise.
std::string RowFailureText(const JobGrid& grid, int row);

}  // namespace kelvo
