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

// What the memo shows for the row: its report (from its cell, or kept in its
// details once a later batch emptied the cell), headed by the reason when
// the row failed after the verifier ran; the failure text when it failed
// before.
std::string RowMemoText(const JobGrid& grid, int row);

}  // namespace kelvo
