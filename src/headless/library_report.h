// kelvo-batch --summary: the library's buckets for some folders, as text,
// as one JSON object, and as a CSV file of every album. Nothing is checked.
#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "headless/batch_options.h"
#include "library/library_summary.h"

namespace kelvo {

// The count per bucket, then the albums not accurate, each with the date
// of its last check.
std::string SummaryText(const LibrarySummary& summary, const std::string& libraryPath);
// {"library", "albums", "buckets": {name: count}, "notAccurate": [{"sheet",
// "bucket", "checked", "verdict"}]}.
nlohmann::json SummaryObject(const LibrarySummary& summary, const std::string& libraryPath);
// "sheet,bucket,checked,result,verdict,crc32,verifier,report" and a line per
// album, fields quoted where they need it.
std::string SummaryCsv(const LibrarySummary& summary);

// Runs --summary and returns the exit status: 0 told, 2 no library or a
// folder that is not one.
int RunLibrarySummary(const BatchOptions& options, const std::string& programFolder, std::FILE* out, std::FILE* err);

}  // namespace kelvo
