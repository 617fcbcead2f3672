// The part of the report that the second database of rip checksums (CTDB)
// adds after AccurateRip's, and the verdict of both databases.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "verifier.h"

namespace kelvo::arcue {

// The lines after AccurateRip's verdict: the TOCID and what the look-up
// found, the disc's match, a table of the audio tracks' CTDB CRCs and
// statuses, notes, and the verdict of both databases. The report must hold
// the CTDB check.
std::string CtdbText(const Report& report);

// "ctdb": the check; "verdict": the verdict of both databases.
nlohmann::ordered_json CtdbJson(const CtdbReport& ctdb);
nlohmann::ordered_json VerdictJson(const Report& report);

}  // namespace kelvo::arcue
