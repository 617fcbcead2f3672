// A row's report: the verifier's output with its first line replaced by
// the image's path, every line ending in CR LF and every tab shown as
// " ->> ", followed by the row's own notes. It goes to the report file, the
// window's memo and the one report file of a batch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

inline constexpr const char* kOneFileReportName = "KelvoTestLog.txt";

std::string RowReport(std::string_view output, const std::string& imagePath, const std::vector<std::string>& notes);

// The one report file of a batch: each row's report after two empty lines,
// its first line led by "->> ", in the order given.
std::string OneFileReport(const std::vector<std::string>& reports);

}  // namespace kelvo
