// Reading arcue's tab-separated report in tests.
#pragma once

#include <string>
#include <vector>

namespace kelvo::arcue::test {

// The tab-separated fields of one line.
inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t end; (end = line.find('\t', start)) != std::string::npos; start = end + 1) {
    fields.push_back(line.substr(start, end - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

// The line of the output that starts with the field, or "".
inline std::string LineStarting(const std::string& out, const std::string& firstField) {
  for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    if (out.compare(start, firstField.size() + 1, firstField + "\t") == 0) return out.substr(start, end - start);
  }
  return "";
}

}  // namespace kelvo::arcue::test
