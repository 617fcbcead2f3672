// How one row of a batch ended, handed to whoever follows the batch (the
// window, kelvo-batch), so that nobody reads cells or reports to learn it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "batch/stage_cells.h"
#include "batch/verdict.h"

namespace kelvo {

struct RowResult {
  int row = 0;  // the row's number in the list the batch was given
  std::string sheet;
  std::vector<std::string> images;  // as the sheet names them
  RowEnd end = RowEnd::kError;
  Verdict verdict;                    // empty when the verifier did not run
  std::string report;                 // the row's report ("" when the verifier did not run)
  std::string reportFile;             // the report written; "" when none
  std::string reason;                 // why the row failed, in words
  bool verifierMissing = false;       // the verifier could not be started
  bool verifierRan = false;           // the verification step ran the verifier (or tried to)
  StageCells cells;                   // the stage cells as the row left them
  std::vector<std::string> logLines;  // the process-log lines written for the row
};

// How many rows of a batch ended which way.
struct BatchCounts {
  std::array<int, kRowEndCount> ends{};
  bool verifierMissing = false;  // a row's verifier could not be started
  int byCtdbAlone = 0;           // accurate rows only CTDB confirms

  void Add(const RowResult& result);
  int Of(RowEnd end) const { return ends[static_cast<size_t>(end)]; }
  int Rows() const;  // every row counted
  // Rows the verifier judged: accurate, not accurate, not in the database,
  // not checked, changed.
  int Checked() const;
};

}  // namespace kelvo
