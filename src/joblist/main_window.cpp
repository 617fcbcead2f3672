#include "joblist/main_window.h"

#include "audio/decoders/flac_in.h"
#include "audio/decoders/mac_in.h"
#include "audio/decoders/wv_in.h"

namespace kelvo {

namespace {

void Setup(CaptionControl& control, const char* caption, const char* hint) {
  control.SetCaption(caption);
  control.SetHint(hint);
}

}  // namespace

TfmMain::TfmMain(Desktop& desktop, StartInfo start) : desktop_(desktop), start_(std::move(start)) {
  window.SetWidth(kMinWidth);
  window.SetHeight(kMinHeight);
  Setup(btClear, "", "Clear grid (Ctrl+R)");
  Setup(btAddFolder, "", "Add folder (Ctrl+O)");
  Setup(btAddFile, "", "Add CUE-file");
  Setup(btCheck, "Start", "Run processing (F5)");
  Setup(btStop, "Stop", "Stop processing (Ctrl+P)");
  Setup(btSettings, "", "Settings (F2)");
  Setup(btInfo, "", "Information");
  Setup(btClose, "", "Exit (Esc)");
  chbShutDown.SetCaption("Shutdown PC");
  chbIdle.SetCaption("Low priority");
  chbIdle.onClick = [this] { chbIdleClick(); };
  Setup(btShowPanel, "<<", "Hide/Show panel (Ctrl+B)");
  pnlRight.SetVisible(false);
  pnlRight.SetWidth(32);
  Panel2.SetHeight(kMinGridHeight);
  Setup(btDelSelectedRows, "", "Remove selected rows (Del)");
  Setup(btDelUnchecked, "", "Remove unselected rows (Ctrl+Del)");
  mDelSel.SetCaption("Remove selected rows");
  mDelUnch.SetCaption("Remove unchecked rows");

  for (int col = 0; col < kGridColumnCount; ++col) SG.SetCellText(col, 0, kGridHeaders[col]);
  SG.onSelectCell = [this](int col, int row) { SGSelectCell(col, row); };
  ShowSelectedCount();
  ShowDoneCount(0);

  auto flac = std::make_unique<TFLACIn>();
  flac->SetCheckMD5Signature(false);
  FLACIn = std::move(flac);
  MACIn = std::make_unique<TMACIn>();
  WVin = std::make_unique<TWVIn>();
  for (TAuFileIn* decoder : {MACIn.get(), FLACIn.get(), WVin.get()}) {
    decoder->SetLoop(false);
    decoder->SetEndSample(-1);
  }
  WaveOut = std::make_unique<TWaveOut>();
  WaveOut->SetOnProgress([this](TComponent*) { WaveOutProgress(); });
  WaveOut->SetOnDone([this](TComponent*) { WaveOutDone(); });
  WaveOut->SetOnThreadException([this](TComponent*) { WaveOutThreadException(); });
}

// The writer stops its run before the decoders go.
TfmMain::~TfmMain() { WaveOut.reset(); }

void TfmMain::ShowSelectedCount() { SBGrid.SetPanelText(0, "Selected: " + std::to_string(SelectedCount)); }

void TfmMain::ShowDoneCount(int done) { SBGrid.SetPanelText(1, "Done: " + std::to_string(done)); }

}  // namespace kelvo
