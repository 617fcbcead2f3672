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
void TfmMain::EndRowAsFailed(int col, std::string_view logLine, const std::string& path, std::string reason) {
  SG.WriteCheckBox(kColCheck, CurrentRow, false);
  SetCell(col, kError, CellColor::kYellow);
  rowFailure_ = std::move(reason);
  StageDone = true;
  Log(kStampCloseBlank, logLine);
  LogLine(path);
}

void TfmMain::Unpacker() {
  AlbumFolder = FolderOf(CurrentCue);
  rowImages.clear();
  rowNotes_.clear();
  try {
    ImageName = GetImageName(CurrentCue);
    // No single image: a sheet of several images (one file per track)?
    std::vector<std::string> names;
    if (ImageName.empty()) names = GetImageNames(CurrentCue);
    if (names.size() > 1) return UnpackImages(names);
  } catch (const CueReadError&) {
    ImageName.clear();
  }
  std::string imagePath = ImageName.empty() ? JoinPath(AlbumFolder, ImageName) : ImagePathOf(CurrentCue, ImageName);
  if (ImageName.empty() || !FileExists(imagePath)) {
    EndRowAsFailed(kColImage, "Unpacker -> error unpacking. File not found:", imagePath, "image not found");
    return;
  }
  if (!RegularFileExists(imagePath)) {
    EndRowAsFailed(kColImage, "Unpacker -> error unpacking. Not a regular file:", imagePath,
                   "the image is not a regular file");
    return;
  }
  ImageExt = AsciiLower(ExtensionOf(ImageName));
  if (ImageExt != ".wav" && !DecoderFor(ImageExt)) {
    EndRowAsFailed(kColImage, "Unpacker -> error unpacking. Unsupported image type:", imagePath,
                   "unsupported image type " + ImageExt);
    return;
  }
  TempCuePath = JoinPath(AlbumFolder, kTempCueName);
  if (!LockAlbumFolder() || !ClaimTempName(TempCuePath)) return;
  if (ImageExt != ".wav" && !ClaimTempName(JoinPath(AlbumFolder, kTempWavName))) return;
  desktop_.SetCursor(CursorShape::kHourGlass);
  if (CreateTMPCUE(CurrentCue, ProcessLog.get()) == TempCueResult::kUnreadable) {
    desktop_.SetCursor(CursorShape::kDefault);
    EndRowAsFailed(kColImage, "CreateTMPCUE -> error reading file:", CurrentCue, "the CUE sheet cannot be read");
    return;
  }
  if (ImageExt == ".wav") {
    WavPath = imagePath;
    SetCell(kColUnpack, ImageExt + " -> OK", CellColor::kAqua);
    KelvoTest();
    return;
  }
  StartUnpacking(imagePath, JoinPath(AlbumFolder, kTempWavName));
}

}  // namespace kelvo
