// The unpacking step of a sheet that names several images (one file per
// track): every image is checked first; then each packed one is unpacked in
// turn into its own temporary WAV file (KelvoTMP01.wav, ...), the temporary
// sheet names those in place of the images, and the verifier checks the
// disc as one. The report is named after the sheet.
#include "batch/image_lookup.h"
#include "batch/temp_cue.h"
#include "joblist/main_window.h"
#include "platform/paths.h"

namespace kelvo {

bool TfmMain::CollectRowImages(const std::vector<std::string>& names) {
  size_t packed = 0;
  for (const std::string& name : names) {
    RowImage image{name, ImagePathOf(CurrentCue, name), AsciiLower(ExtensionOf(name)), ""};
    if (!FileExists(image.path)) {
      EndRowAsFailed(kColImage, "Unpacker -> error unpacking. File not found:", image.path, "image not found: " + name);
      return false;
    }
    if (!RegularFileExists(image.path)) {
      EndRowAsFailed(kColImage, "Unpacker -> error unpacking. Not a regular file:", image.path,
                     "the image is not a regular file: " + name);
      return false;
    }
    if (image.ext != ".wav" && !DecoderFor(image.ext)) {
      EndRowAsFailed(kColImage, "Unpacker -> error unpacking. Unsupported image type:", image.path,
                     "unsupported image type " + image.ext);
      return false;
    }
    image.wavPath = image.ext == ".wav" ? image.path : JoinPath(AlbumFolder, TempWavName(++packed));
    rowImages.push_back(std::move(image));
  }
  return true;
}

void TfmMain::UnpackImages(const std::vector<std::string>& names) {
  // The sheet stands for its images in the report's first line and name.
  ImageName = FileNameOf(CurrentCue);
  if (!CollectRowImages(names)) return;
  TempCuePath = JoinPath(AlbumFolder, kTempCueName);
  if (!LockAlbumFolder() || !ClaimTempName(TempCuePath)) return;
  std::vector<std::string> fileNames;
  for (const RowImage& image : rowImages) {
    bool packed = image.wavPath != image.path;
    if (packed && !ClaimTempName(image.wavPath)) return;
    fileNames.push_back(packed ? FileNameOf(image.wavPath) : "");
  }
  desktop_.SetCursor(CursorShape::kHourGlass);
  if (CreateTMPCUE(CurrentCue, ProcessLog.get(), fileNames) == TempCueResult::kUnreadable) {
    desktop_.SetCursor(CursorShape::kDefault);
    EndRowAsFailed(kColImage, "CreateTMPCUE -> error reading file:", CurrentCue, "the CUE sheet cannot be read");
    return;
  }
  unpacking_ = 0;
  if (UnpackNextImage()) return;
  ImageExt = ".wav";
  SetCell(kColUnpack, ImageExt + " -> OK", CellColor::kAqua);
  KelvoTest();
}

bool TfmMain::UnpackNextImage() {
  while (unpacking_ < rowImages.size() && rowImages[unpacking_].wavPath == rowImages[unpacking_].path) ++unpacking_;
  if (unpacking_ == rowImages.size()) return false;
  const RowImage& image = rowImages[unpacking_++];
  ImageExt = image.ext;
  StartUnpacking(image.path, image.wavPath);
  return true;
}

int TfmMain::RowUnpackPercent(int percent) const {
  size_t packed = 0, done = 0;
  for (size_t i = 0; i < rowImages.size(); ++i) {
    if (rowImages[i].wavPath == rowImages[i].path) continue;
    ++packed;
    if (i + 1 < unpacking_) ++done;
  }
  if (packed <= 1 || percent < 0) return percent;
  return static_cast<int>((done * 100 + static_cast<size_t>(percent)) / packed);
}

bool TfmMain::VerifiesTempSheet() const {
  if (rowImages.empty()) return ImageExt != ".wav";
  for (const RowImage& image : rowImages) {
    if (image.wavPath != image.path) return true;
  }
  return false;
}

}  // namespace kelvo
