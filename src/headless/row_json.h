// The rows and the summary of a batch as JSON objects, one per line
// (JSON Lines), for --json and for the rows a worker hands to its parent.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "batch/row_result.h"

namespace kelvo {

// {"sheet", "images", "result", "verdict", "lookup", "tracks": [{"number",
// "status", "confidence", "total", "offset"}], "reportFile", "reason"}.
nlohmann::json RowJson(const RowResult& result);

// The row back from RowJson; keys missing or of another type keep their
// defaults.
RowResult RowFromJson(const nlohmann::json& row);

// {"summary": {"done", "accurate", "not accurate", ..., "exitStatus"}}.
nlohmann::json SummaryJson(int done, const std::map<RowEnd, int>& ends, int exitStatus);

// One line of text: bytes that are not UTF-8 become U+FFFD instead of
// throwing.
std::string JsonLine(const nlohmann::json& value);

// A value as one line of hexadecimal CBOR, which keeps every byte of its
// strings (a worker's rows name the sheets exactly, UTF-8 or not), and
// back; discarded (nlohmann::json::value_t::discarded) when the line is
// not such a value.
std::string PackedLine(const nlohmann::json& value);
nlohmann::json UnpackLine(const std::string& line);

}  // namespace kelvo
