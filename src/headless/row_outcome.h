// What became of one row of a batch, told in one line.
#pragma once

#include <string>

namespace kelvo {

class TfmMain;

enum class RowOutcome { Accurate, NotAccurate, NotInDatabase, Error };

// The outcome of a finished row from its cells and the verifier's exit
// status (0 accurate, 1 not accurate, 2 not in the database or not looked
// up; anything else is an error).
RowOutcome OutcomeOf(const TfmMain& window, int row, int verifierExitCode);

// The verdict line of a report ("Result ->> ..." or "Error ->> ..."),
// without its label; "" when the report has none.
std::string VerdictOf(const std::string& report);

// The sheet, the image check, the unpacking, the verification and the
// verdict, separated by tabs.
std::string RowLine(const TfmMain& window, int row);

}  // namespace kelvo
