#include "joblist/main_window.h"

namespace kelvo {

TfmMain::TfmMain(Desktop& desktop) : desktop_(desktop) {
  for (int col = 0; col < kGridColumnCount; ++col) SG.SetCellText(col, 0, kGridHeaders[col]);
  mDelSel.SetCaption("Remove selected rows");
  mDelUnch.SetCaption("Remove unchecked rows");
  SG.onSelectCell = [this](int col, int row) { SGSelectCell(col, row); };
  ShowSelectedCount();
  ShowDoneCount(0);
}

void TfmMain::ShowSelectedCount() { SBGrid.SetPanelText(0, "Selected: " + std::to_string(SelectedCount)); }

void TfmMain::ShowDoneCount(int done) { SBGrid.SetPanelText(1, "Done: " + std::to_string(done)); }

}  // namespace kelvo
