// An album's folder while its row runs: the lock on the folder and the
// temporary names, taken before anything is written there, and the removal
// of the temporary files. Nothing of anybody else's is ever written
// through, replaced or deleted.
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "batch/album_job.h"
#include "batch/temp_cue.h"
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

// With the folder locked, what a run that was killed left there goes: no
// live run can own it.
bool AlbumJob::LockAlbumFolder() {
  FolderLock::Result lock = albumLock_.TryLock(folder_);
  if (lock == FolderLock::Result::kLocked) RemoveLeftovers();
  if (lock != FolderLock::Result::kInUse) return true;
  EndRowAsFailed(StageColumn::kUnpacking, "Unpacker -> error unpacking. Folder in use by another run:", folder_,
                 "the album folder is in use by another run");
  return false;
}

void AlbumJob::RemoveLeftovers() {
  if (job_.sheet == JoinPath(folder_, kTempCueName)) return;
  for (const std::string& path : LeftoverTempFiles(folder_)) {
    if (::unlink(path.c_str()) != 0) continue;
    Log(kStampClose, " Unpacker -> removed a temporary file a stopped run left:");
    LogLine(path);
  }
}

// Why the row may not use the temporary name; "" when it may.
std::string AlbumJob::TempNameConflict(const std::string& path) const {
  if (path == job_.sheet) return {};  // the row's own sheet: it is never written
  if (std::error_code refused = CheckPlainFile(path)) return refused.message();
  if (run_.Listed(path)) return "is the CUE sheet of another row";
  for (const std::string& sheet : SheetsIn(folder_)) {
    if (sheet != job_.sheet && NamesImage(sheet, path)) return "is the image of " + FileNameOf(sheet);
  }
  return {};
}

// A plain file left at the name by an earlier run is removed; anything else
// there ends the row, untouched.
bool AlbumJob::ClaimTempName(const std::string& path) {
  std::string conflict = TempNameConflict(path);
  if (conflict.empty()) {
    if (path != job_.sheet && !RemoveOwnFile(path)) ::unlink(path.c_str());
    return true;
  }
  std::string reason = FileNameOf(path) + " " + conflict;
  EndRowAsFailed(StageColumn::kUnpacking,
                 "Unpacker -> error unpacking. Temporary file in the way (" + reason + "):", path, reason);
  return false;
}

// Removes the row's temporary files: only files this run made there, never
// the row's own image or sheet, whatever they are called.
void AlbumJob::DeleteTempFiles(const std::string& tag) {
  std::vector<std::string> paths = {JoinPath(folder_, kTempWavName), JoinPath(folder_, kTempCueName)};
  for (const RowImage& image : images_) {
    if (image.Packed() && image.wavPath != paths.front()) paths.push_back(image.wavPath);
  }
  for (const std::string& path : paths) {
    if (RemoveOwnFile(path) || errno == 0) continue;
    Log(kStampClose, " " + tag + " -> Unable delete tmp-file:");
    LogLine(path);
  }
}

void AlbumJob::ReleaseAlbumFolder(const std::string& tag) {
  DeleteTempFiles(tag);
  albumLock_.Unlock();
}

}  // namespace kelvo
