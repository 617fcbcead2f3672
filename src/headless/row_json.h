// The rows and the summary of a batch as JSON objects, one per line
// (JSON Lines), for --json.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "batch/row_result.h"

namespace kelvo {

// {"sheet", "images", "result", "verdict", "lookup", "tracks": [{"number",
// "status", "confidence", "total", "offset"}], "reportFile", "reason"}, and
// "ctdb": {"status", "confidence", "offset"} when CTDB was asked.
nlohmann::json RowJson(const RowResult& result);

// {"summary": {"done", "accurate", "not accurate", ..., "accurate by CTDB
// alone", "exitStatus"}}; "changed" and "skipped" (albums --new-only left
// out) only when there are any.
nlohmann::json SummaryJson(int done, const BatchCounts& counts, int exitStatus, int skipped = 0);

// One line of text: bytes that are not UTF-8 become U+FFFD instead of
// throwing.
std::string JsonLine(const nlohmann::json& value);

}  // namespace kelvo
