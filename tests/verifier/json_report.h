// arcue's JSON report, parsed with its keys in the order arcue wrote them
// (two documents compare equal only when that order is the same too).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kelvo::arcue::test {

using Json = nlohmann::ordered_json;

inline Json ParseReport(const std::string& out) { return Json::parse(out); }

}  // namespace kelvo::arcue::test
