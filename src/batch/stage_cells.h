// The three stage cells of a row (image check, unpacking, verification) as
// the batch writes them: a text and a tone, which the window shows as the
// window colour, aqua or yellow, and kelvo-batch prints.
#pragma once

#include <string>

namespace kelvo {

enum class StageColumn { kImage, kUnpacking, kTest };

enum class Tone { kPlain, kGood, kBad };

struct StageCell {
  std::string text;
  Tone tone = Tone::kPlain;
  int percent = -1;  // the unpacking's progress, drawn as a bar; -1 none
};

struct StageCells {
  StageCell image, unpacking, test;

  StageCell& Of(StageColumn column);
  const StageCell& Of(StageColumn column) const;
};

// The texts of the cells.
inline constexpr const char* kImageOk = "Name -> OK";
inline constexpr const char* kError = "Error!";
inline constexpr const char* kStop = "Stop";
inline constexpr const char* kStopped = "Stoped";
inline constexpr const char* kProcessing = "Processing...";
inline constexpr const char* kDone = "Done";

// ".wav -> OK": an image that needs no unpacking.
std::string WavImageText(const std::string& ext);
// "[.flac] -> [.wav]: 42 %" and "[.flac] -> [.wav]: OK".
std::string UnpackingText(const std::string& ext, int percent);
std::string UnpackedText(const std::string& ext);

}  // namespace kelvo
