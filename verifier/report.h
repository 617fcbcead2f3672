// The report as text lines (fields separated by tabs, a title first) and as
// one JSON object for scripts.
#pragma once

#include <string>

#include "verifier.h"

namespace kelvo::arcue {

std::string TitleLine(const std::string& sheet);
std::string FormatText(const Report& report);
std::string FormatJson(const Report& report);

// The report of input that cannot be checked.
std::string FormatTextError(const std::string& sheet, const std::string& message);
std::string FormatJsonError(const std::string& sheet, const std::string& message);

}  // namespace kelvo::arcue
