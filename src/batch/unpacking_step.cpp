// The unpacking step: finds the row's image, writes the temporary sheet and
// either hands a .wav image straight to the verification step or starts the
// conversion of a packed image into the temporary WAV file.
#include "batch/image_lookup.h"
#include "batch/temp_cue.h"
#include "joblist/main_window.h"
#include "platform/paths.h"

namespace kelvo {

// The row ends without a verifier run: "Error!" in the given column, the
// box cleared, the reason in the log.
void TfmMain::EndRowAsFailed(int col, std::string_view logLine, const std::string& path) {
  SG.WriteCheckBox(kColCheck, CurrentRow, false);
  SetCell(col, kError, CellColor::Yellow);
  StageDone = true;
  Log(kStampCloseBlank, logLine);
  LogLine(path);
}

void TfmMain::Unpacker() {
  AlbumFolder = FolderOf(CurrentCue);
  try {
    ImageName = GetImageName(CurrentCue);
  } catch (const CueReadError&) {
    ImageName.clear();
  }
  std::string imagePath = JoinPath(AlbumFolder, ImageName);
  if (ImageName.empty() || !FileExists(imagePath)) {
    EndRowAsFailed(kColImage, "Unpacker -> error unpacking. File not found:", imagePath);
    return;
  }
  ImageExt = AsciiLower(ExtensionOf(ImageName));
  if (ImageExt != ".wav" && !DecoderFor(ImageExt)) {
    EndRowAsFailed(kColImage, "Unpacker -> error unpacking. Unsupported image type:", imagePath);
    return;
  }
  desktop_.SetCursor(CursorShape::HourGlass);
  TempCuePath = JoinPath(AlbumFolder, kTempCueName);
  if (CreateTMPCUE(CurrentCue, ProcessLog.get()) == TempCueResult::Unreadable) {
    desktop_.SetCursor(CursorShape::Default);
    EndRowAsFailed(kColImage, "CreateTMPCUE -> error reading file:", CurrentCue);
    return;
  }
  if (ImageExt == ".wav") {
    WavPath = imagePath;
    SetCell(kColUnpack, ImageExt + " -> OK", CellColor::Aqua);
    KelvoTest();
    return;
  }
  StartUnpacking(imagePath);
}

}  // namespace kelvo
