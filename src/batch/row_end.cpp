// The end of a row as one value for the front ends: how it ended, what the
// verifier found, the report written and why it failed.
#include <memory>

#include "batch/image_lookup.h"
#include "joblist/main_window.h"

namespace kelvo {

namespace {

// The verifier's exit status: 0 accurate, 1 not accurate, 2 not in the
// database or not looked up (the findings tell which), 3 bad input.
RowEnd EndOfVerifier(int exitCode, const VerifierFindings& findings) {
  switch (exitCode) {
    case 0:
      return RowEnd::kAccurate;
    case 1:
      return RowEnd::kNotAccurate;
    case 2:
      return findings.lookup.empty() || findings.lookup == "not-found" ? RowEnd::kNotInDatabase : RowEnd::kNotChecked;
    default:
      return RowEnd::kError;
  }
}

}  // namespace

void TfmMain::ResetRowResult() {
  rowFailure_.clear();
  verifierExitCode_ = -1;
  findings_ = {};
  reportWritten_.clear();
  rowLog_.clear();
}

RowResult TfmMain::ResultOf(int row, bool stopped) const {
  RowResult result;
  result.row = row;
  result.sheet = SG.CellText(kColCue, row);
  try {
    result.images = GetImageNames(result.sheet);
  } catch (const CueReadError&) {
  }
  result.findings = findings_;
  result.reportFile = reportWritten_;
  result.reason = rowFailure_;
  result.verifierMissing = consoleRan_ && !ConsoleStarted;
  if (stopped) {
    result.end = RowEnd::kStopped;
  } else if (!rowFailure_.empty() || !consoleRan_) {
    result.end = RowEnd::kError;
  } else {
    result.end = EndOfVerifier(verifierExitCode_, findings_);
    if (result.end == RowEnd::kError && result.reason.empty()) {
      result.reason = findings_.error.empty() ? "the verifier failed" : findings_.error;
    }
  }
  return result;
}

void TfmMain::FinishRow(int row, bool stopped) {
  RowResult result = ResultOf(row, stopped);
  KeepRowEnd(result);
  if (onRowFinished) onRowFinished(result);
}

void TfmMain::KeepRowEnd(const RowResult& result) {
  if (result.row < 1 || result.row > SG.RowCount() - 2) return;
  ++batchEnds_.at(static_cast<size_t>(result.end));
  SG.SetCellText(kColResult, result.row, ResultText(result));
  SG.SetRowDetails(result.row, std::make_shared<const JobRowDetails>(JobRowDetails{result, rowLog_}));
  FitResultColumn();
}

}  // namespace kelvo
