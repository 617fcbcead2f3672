/*
 * Picks a row's stage cell by column and formats the unpacking cell's texts.
 */
#include "batch/stage_cells.h"

namespace kelvo {

StageCell& StageCells::Of(StageColumn column) {
  // Any column other than kImage and kUnpacking yields the test cell.
  return column == StageColumn::kImage ? image : column == StageColumn::kUnpacking ? unpacking : test;
}

const StageCell& StageCells::Of(StageColumn column) const {
  return column == StageColumn::kImage ? image : column == StageColumn::kUnpacking ? unpacking : test;
}

// The extension is kept as passed, so ".WAV" shows as ".WAV -> OK".
std::string WavImageText(const std::string& ext) { return ext + " -> OK"; }

std::string UnpackingText(const std::string& ext, int percent) {
  return "[" + ext + "] -> [.wav]: " + std::to_string(percent) + " %";
}

std::string UnpackedText(const std::string& ext) { return "[" + ext + "] -> [.wav]: OK"; }

}  // namespace kelvo
