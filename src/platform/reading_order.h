// The order in which a user reads names: letter case aside, and numbers in
// them compared as numbers, so "CD2" comes before "CD10".
#pragma once

#include <string>

namespace kelvo {

// Whether name a comes before name b. A total order: names that differ
// only in letter case go by their bytes.
bool ReadsBefore(const std::string& a, const std::string& b);

}  // namespace kelvo
