#include "batch/album_images.h"

#include <algorithm>
#include <set>

#include "platform/file_name_resolution.h"
#include "platform/paths.h"

namespace kelvo {

namespace {

bool HasControlCharacter(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

// The image's path: found by its name, or by the name's bytes as the sheet
// writes them (a name that is no UTF-8); joined to the sheet's folder when
// neither is there.
AlbumImage ImageNamed(const std::string& cuePath, const std::string& name, const std::string& rawName) {
  AlbumImage image{name, JoinPath(FolderOf(cuePath), name), AsciiLower(ExtensionOf(name))};
  if (name.empty()) return image;
  if (auto found = ResolveSheetFileName(cuePath, name)) {
    image.path = *found;
  } else if (auto raw = rawName != name ? ResolveSheetFileName(cuePath, rawName) : std::nullopt) {
    image.path = *raw;
  }
  return image;
}

// The first problem of the image, kNone when it can be read.
// A single image is only looked for as its row is added; its kind, like
// every image's file type, is checked as the row runs.
ImageProblem ProblemOf(const AlbumImage& image, ImageCheck check, bool perTrack) {
  if (HasControlCharacter(image.name)) return ImageProblem::kControlCharacter;
  if (image.name.empty() || !FileExists(image.path)) return ImageProblem::kMissing;
  if (check == ImageCheck::kRunning && !RegularFileExists(image.path)) return ImageProblem::kNotRegular;
  bool kindChecked = check == ImageCheck::kRunning || perTrack;
  if (kindChecked && image.ext != ".wav" && !IsPackedImageKind(image.ext)) return ImageProblem::kUnsupported;
  return ImageProblem::kNone;
}

}  // namespace

bool IsPackedImageKind(const std::string& ext) { return ext == ".ape" || ext == ".flac" || ext == ".wv"; }

AlbumImages CheckAlbumImages(const std::string& cuePath, const CueSheetText& sheet, ImageCheck check) {
  AlbumImages album;
  std::vector<std::string> names = sheet.FileNames();
  std::vector<std::string> rawNames = sheet.RawFileNames();
  album.perTrack = names.size() > 1;
  if (names.empty() || std::set<std::string>(names.begin(), names.end()).size() < names.size()) {
    album.problem = ImageProblem::kNoImage;
    album.failed = ImageNamed(cuePath, "", "");
    return album;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    AlbumImage image = ImageNamed(cuePath, names[i], rawNames[i]);
    album.problem = ProblemOf(image, check, album.perTrack);
    if (!album.Ok()) {
      album.failed = image;
      album.images.clear();
      return album;
    }
    album.images.push_back(std::move(image));
  }
  return album;
}

AlbumImages CheckAlbumImages(const std::string& cuePath, ImageCheck check) {
  AlbumImages album;
  if (!FileExists(cuePath)) {
    album.problem = ImageProblem::kSheetMissing;
    return album;
  }
  try {
    return CheckAlbumImages(cuePath, ReadCueSheetText(cuePath), check);
  } catch (const CueReadError& e) {
    album.problem = ImageProblem::kSheetUnreadable;
    album.detail = e.what();
    return album;
  }
}

std::string AddingProblemText(const AlbumImages& album) {
  const std::string& name = album.failed.name;
  switch (album.problem) {
    case ImageProblem::kNone:
      return "";
    case ImageProblem::kSheetMissing:
      return "the CUE sheet is not there";
    case ImageProblem::kSheetUnreadable:
      return "the CUE sheet cannot be read: " + album.detail;
    case ImageProblem::kNoImage:
      return album.perTrack ? "the CUE sheet names one file twice" : "the CUE sheet names no image";
    case ImageProblem::kControlCharacter:
      return "a FILE line of the CUE sheet holds a control character";
    case ImageProblem::kMissing:
      return "image not found: " + name;
    case ImageProblem::kNotRegular:
      return "the image is not a regular file: " + name;
    case ImageProblem::kUnsupported:
      return "no decoder for the image: " + name;
  }
  return "";
}

}  // namespace kelvo
