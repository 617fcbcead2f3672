#include "batch/report_text.h"

#include "platform/text_lines.h"

namespace kelvo {

namespace {

// Every line end of the verifier's output becomes CR LF.
std::string WithCrLf(std::string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      result += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

// The first line replaced, its line end and the rest kept; an empty text
// gets the line as its whole text.
std::string WithFirstLine(const std::string& text, const std::string& line) {
  size_t end = text.find_first_of("\r\n");
  return line + (end == std::string::npos ? std::string() : text.substr(end));
}

std::string TabsAsArrows(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c == '\t') {
      result += " ->> ";
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace

std::string RowReport(std::string_view output, const std::string& imagePath, const std::vector<std::string>& notes) {
  std::string report = TabsAsArrows(WithFirstLine(WithCrLf(output), imagePath));
  if (notes.empty()) return report;
  if (!report.empty() && report.back() != '\n') report += "\r\n";
  return report + JoinCrLf(notes);
}

std::string OneFileReport(const std::vector<std::string>& reports) {
  std::vector<std::string> lines;
  for (const std::string& report : reports) lines = SplitLines(JoinCrLf(lines) + "\n\r->> " + report);
  return JoinCrLf(lines);
}

}  // namespace kelvo
