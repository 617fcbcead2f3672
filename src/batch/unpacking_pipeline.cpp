// The conversion of a packed image: the WAV writer pulls from the decoder
// of the image's kind on its worker thread; its events follow the row.
#include "audio/decoders/wv_in.h"
#include "batch/percent.h"
#include "batch/temp_cue.h"
#include "joblist/main_window.h"
#include "platform/message_loop.h"
#include "platform/paths.h"

namespace kelvo {

TAuFileIn* TfmMain::DecoderFor(const std::string& ext) const {
  if (ext == ".ape") return MACIn.get();
  if (ext == ".flac") return FLACIn.get();
  if (ext == ".wv") return WVin.get();
  return nullptr;
}

void TfmMain::StartUnpacking(const std::string& imagePath, const std::string& wavPath) {
  unpackFailed_ = false;
  WavPath = wavPath;
  try {
    TAuFileIn* decoder = DecoderFor(ImageExt);
    WaveOut->SetInput(decoder);
    decoder->SetFileName(imagePath);
    WaveOut->SetFileName(WavPath);
    WaveOut->SetWorkerPriority(chbIdle.Checked() ? TThreadPriority::tpIdle : TThreadPriority::tpNormal);
    Log(kStampCloseBlank, "Unpacker -> begin unpacking");
    WaveOut->Run();
  } catch (const std::exception& e) {
    // The run did not start: the row ends as a failed conversion.
    Log(kStampClose, " Unpacker -> unpacking error:");
    LogLine("\"" + std::string(e.what()) + "\"");
    rowFailure_ = e.what();
    SetCell(kColUnpack, kError, CellColor::kYellow);
    SG.WriteCheckBox(kColCheck, CurrentRow, false);
    desktop_.SetCursor(CursorShape::kDefault);
    DeleteTempFiles("Unpacker");
    StageDone = true;
  }
}

void TfmMain::WaveOutProgress() {
  ProcessMessages();
  int percent = RowUnpackPercent(WaveOut->Progress());
  SetCell(kColUnpack, "[" + ImageExt + "] -> [.wav]: " + std::to_string(percent) + " %", CellColor::kWindow);
  SG.SetCellProgress(kColUnpack, CurrentRow, percent);
  ShowRowFraction(percent);
  if (onUnpackProgress) onUnpackProgress(CurrentRow, percent);
  if (StopPressed) WaveOut->Stop(true);
}

// Finished rows plus the unpacked part of the current one, so that the bar
// and the title move during a long album too.
void TfmMain::ShowRowFraction(int percent) {
  if (!BatchRunning || batchTotal_ <= 0) return;
  PB.SetPosition(Percent(100LL * batchTotal_, 100LL * batchDone_ + percent));
  desktop_.SetTitle("KelvoTest: " + std::to_string(PB.Position()) + "%");
}

void TfmMain::WaveOutDone() {
  if (unpackFailed_) {
    // The failure handler has marked the row and removed the files: the row
    // ends here, without a verifier run, and the batch goes on.
    SG.WriteCheckBox(kColCheck, CurrentRow, false);
    StageDone = true;
    return;
  }
  if (StopPressed) {
    DeleteTempFiles("Unpacker");
    ProcessMessages();
    SetCell(kColUnpack, "Stop", CellColor::kYellow);
    PB.SetPosition(0);
    Log(kStampClose, " Unpacker -> canceled by user");
    return;
  }
  NoteLossyImage(WaveOut->Input() == WVin.get() ? WVin->FileName() : "");
  if (UnpackNextImage()) return;
  ProcessMessages();
  SetCell(kColUnpack, "[" + ImageExt + "] -> [.wav]: OK", CellColor::kAqua);
  Log(kStampClose, " Unpacker -> unpacking done");
  KelvoTest();
}

void TfmMain::WaveOutThreadException() {
  unpackFailed_ = true;
  Log(kStampClose, " Unpacker -> unpacking error:");
  LogLine("\"" + WaveOut->ErrorText() + "\"");
  rowFailure_ = "unpacking failed: " + WaveOut->ErrorText();
  SetCell(kColUnpack, kError, CellColor::kYellow);
  desktop_.SetCursor(CursorShape::kDefault);
  PB.SetPosition(0);
  memoLog.Clear();
  DeleteTempFiles("Unpacker");
}

void TfmMain::StopPipeline(bool asynchronous) { WaveOut->Stop(asynchronous); }

void TfmMain::NoteLossyImage(const std::string& imagePath) {
  auto* wavpack = dynamic_cast<const TWVIn*>(WVin.get());
  if (imagePath.empty() || !wavpack || !wavpack->LossyWithoutCorrection()) return;
  std::string note = "the hybrid WavPack image " + FileNameOf(imagePath) +
                     " was unpacked without its correction file " + FileNameOf(ChangeExtension(imagePath, ".wvc")) +
                     ": its audio is lossy and cannot match";
  rowNotes_.push_back("Note ->> " + note);
  Log(kStampClose, " Unpacker -> " + note);
}

}  // namespace kelvo
