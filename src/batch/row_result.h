// How one row of a batch ended, handed to whoever follows the batch (the
// window, kelvo-batch), so that nobody reads the grid's cells or the report
// to learn it.
#pragma once

#include <string>
#include <vector>

#include "batch/verifier_findings.h"

namespace kelvo {

enum class RowEnd { kAccurate, kNotAccurate, kNotInDatabase, kNotChecked, kError, kStopped };

// "accurate", "not accurate", "not in database", "not checked", "error", "stopped".
const char* RowEndName(RowEnd end);

struct RowResult {
  int row = 0;
  std::string sheet;
  std::vector<std::string> images;  // as the sheet names them
  RowEnd end = RowEnd::kError;
  VerifierFindings findings;     // empty when the verifier did not run
  std::string reportFile;        // the report written; "" when none
  std::string reason;            // why the row failed, in words
  bool verifierMissing = false;  // the verifier could not be started
};

}  // namespace kelvo
