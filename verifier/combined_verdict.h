// One verdict from both databases of rip checksums. A track is accurate
// when either confirms it. The disc is accurate when every audio track that
// can be verified is; NOT accurate when one is confirmed by neither while a
// database holds records of the disc; not in the database when neither
// does. A look-up that failed beside one that answered leaves the answer
// standing, with a note.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "verifier.h"

namespace kelvo::arcue {

enum class DiscVerdict { kAccurate, kNotAccurate, kNotInDatabase, kNotChecked };

struct CombinedVerdict {
  DiscVerdict disc = DiscVerdict::kNotChecked;
  size_t judged = 0;    // audio tracks judged
  size_t accurate = 0;  // of them confirmed by either database
  size_t byAccurateRip = 0;
  size_t byCtdb = 0;
  size_t unverifiable = 0;  // digital silence, or in no database's records
  std::string text;         // in words
  std::vector<std::string> notes;
};

// The report must hold the CTDB check (report.ctdb).
CombinedVerdict CombineVerdicts(const Report& report);

// "accurate", "not accurate", "not in database", "not checked".
const char* DiscVerdictName(DiscVerdict verdict);

// 0 accurate, 1 not accurate, 2 otherwise.
int ExitCodeOf(DiscVerdict verdict);

}  // namespace kelvo::arcue
