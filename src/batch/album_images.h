// The images of an album as its sheet names them, checked before anything
// is written: one image for the whole disc, or one file per track. The same
// check marks a row when it is added and starts its run.
#pragma once

#include <string>
#include <vector>

#include "batch/image_lookup.h"

namespace kelvo {

struct AlbumImage {
  std::string name;  // as the sheet names it
  std::string path;  // where it was found (or would be)
  std::string ext;   // its extension in lower case, dot included
  bool Packed() const { return ext != ".wav"; }
};

// Why an album cannot be checked.
enum class ImageProblem {
  kNone,
  kSheetMissing,      // the sheet is not there
  kSheetUnreadable,   // it cannot be read
  kNoImage,           // it has no FILE line, or names one file twice
  kControlCharacter,  // a FILE name holds a control character
  kMissing,           // an image is not there
  kNotRegular,        // an image is not a regular file
  kUnsupported,       // an image is of a kind no decoder reads
};

struct AlbumImages {
  std::vector<AlbumImage> images;  // in the sheet's order; one for a single image
  bool perTrack = false;           // the sheet names several files
  ImageProblem problem = ImageProblem::kNone;
  AlbumImage failed;   // the image the problem is about
  std::string detail;  // kSheetUnreadable: the reading error
  bool Ok() const { return problem == ImageProblem::kNone; }
};

// When the images are checked: as a row is added (they exist and are of a
// kind the batch reads), or as it runs (also regular files, read without
// blocking).
enum class ImageCheck { kAdding, kRunning };

// Reads the images of a parsed sheet at cuePath. A sheet with one FILE line
// names a single image; one with several names one file per track, unless
// two of them name the same file.
AlbumImages CheckAlbumImages(const std::string& cuePath, const CueSheetText& sheet, ImageCheck check);
// Reads the sheet itself first.
AlbumImages CheckAlbumImages(const std::string& cuePath, ImageCheck check);

// Why a row cannot run, in words, for a row as it is added ("" when it can).
std::string AddingProblemText(const AlbumImages& album);

// The kinds the batch unpacks (and a .wav image, which it takes as it is).
bool IsPackedImageKind(const std::string& ext);

}  // namespace kelvo
