// The row's temporary files and the lock of its album folder. The batch
// writes into a user's folder only names it has checked first: nothing of
// anybody else's is ever written through, replaced or deleted.
#include <dirent.h>

#include <cerrno>
#include <memory>

#include "batch/image_lookup.h"
#include "batch/temp_cue.h"
#include "joblist/main_window.h"
#include "platform/own_files.h"
#include "platform/paths.h"
#include "platform/safe_file.h"

namespace kelvo {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The sheets of the folder (not its subfolders), but the temporary sheet.
std::vector<std::string> SheetsIn(const std::string& folder) {
  std::vector<std::string> sheets;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return sheets;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string name = entry->d_name;
    if (AsciiUpper(ExtensionOf(name)) == ".CUE" && name != kTempCueName) sheets.push_back(JoinPath(folder, name));
  }
  return sheets;
}

// The sheet names the path as its image.
bool NamesImage(const std::string& sheet, const std::string& path) {
  try {
    std::string name = GetImageName(sheet);
    return !name.empty() && ImagePathOf(sheet, name) == path;
  } catch (const CueReadError&) {
    return false;
  }
}

}  // namespace

bool TfmMain::LockAlbumFolder() {
  if (albumLock_.TryLock(AlbumFolder) != FolderLock::Result::kInUse) return true;
  EndRowAsFailed(kColUnpack, "Unpacker -> error unpacking. Folder in use by another run:", AlbumFolder,
                 "the album folder is in use by another run");
  return false;
}

// Why the row may not use the temporary name; "" when it may.
std::string TfmMain::TempNameConflict(const std::string& path) {
  if (path == CurrentCue) return {};  // the row's own sheet: it is never written
  if (std::error_code refused = CheckPlainFile(path)) return refused.message();
  for (int row = 1; row <= SG.RowCount() - 2; ++row) {
    if (row != CurrentRow && SG.CellText(kColCue, row) == path) return "is the CUE sheet of another row";
  }
  for (const std::string& sheet : SheetsIn(AlbumFolder)) {
    if (sheet != CurrentCue && NamesImage(sheet, path)) return "is the image of " + FileNameOf(sheet);
  }
  return {};
}

// A plain file left at the name by an earlier run is removed; anything else
// there ends the row, untouched.
bool TfmMain::ClaimTempName(const std::string& path) {
  std::string conflict = TempNameConflict(path);
  if (conflict.empty()) {
    if (path != CurrentCue && !RemoveOwnFile(path)) ::unlink(path.c_str());
    return true;
  }
  std::string reason = FileNameOf(path) + " " + conflict;
  EndRowAsFailed(kColUnpack, "Unpacker -> error unpacking. Temporary file in the way (" + reason + "):", path, reason);
  return false;
}

// Removes the row's temporary files: only files this run made there, never
// the row's own image or sheet, whatever they are called.
void TfmMain::DeleteTempFiles(const std::string& tag) {
  std::vector<std::string> paths = {JoinPath(AlbumFolder, kTempWavName), JoinPath(AlbumFolder, kTempCueName)};
  for (const RowImage& image : rowImages) {
    if (image.wavPath != image.path) paths.push_back(image.wavPath);
  }
  for (const std::string& path : paths) {
    if (RemoveOwnFile(path) || errno == 0) continue;
    Log(kStampClose, " " + tag + " -> Unable delete tmp-file:");
    LogLine(path);
  }
}

void TfmMain::ReleaseAlbumFolder(const std::string& tag) {
  DeleteTempFiles(tag);
  albumLock_.Unlock();
}

}  // namespace kelvo
