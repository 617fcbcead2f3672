// The end of a batch told in one line: how many rows ended which way, in
// the status line and, for a user who is elsewhere, on the desktop.
#include "joblist/main_window.h"

namespace kelvo {

void TfmMain::AnnounceBatchEnd() {
  std::string summary = BatchSummary(batchEnds_);
  if (summary.empty()) return;
  SB.SetPanelText(0, summary);
  if (!desktop_.IsActiveApplication()) desktop_.Notify("Kelvo Tester: batch done", summary);
}

}  // namespace kelvo
