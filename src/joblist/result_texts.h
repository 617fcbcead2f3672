// The words the window uses for the end of a row ("Result" column) and for
// the end of a batch (status line, desktop notification).
#pragma once

#include <string>

#include "batch/row_result.h"

namespace kelvo {

// "Accurate (12)", "Accurate, other pressing +667 (9)", "2 of 12 NOT accurate",
// "Not in database", "Not checked: offline", "Error: <reason>", "Stopped",
// "CHANGED since the last check (track 3)".
// The confidence shown is the lowest of the accurate tracks: the figure the
// whole disc can claim.
std::string ResultText(const RowResult& result);
// The same unabridged, for the cell's tooltip: the whole reason of an error
// or of a row not checked.
std::string ResultTip(const RowResult& result);

// "12 accurate · 1 NOT accurate · 3 not in database · 1 error": only the
// kinds that occurred, "" when no row ended.
std::string BatchSummary(const BatchCounts& counts);

}  // namespace kelvo
