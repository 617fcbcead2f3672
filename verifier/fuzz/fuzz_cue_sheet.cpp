// Any bytes as a CUE sheet: parsed, then laid out over files of a fixed
// length. Only InputError may come out.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cue_sheet.h"
#include "disc_layout.h"
#include "input_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvo::arcue;
  try {
    CueSheet sheet = ParseCueSheet(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<uint64_t> lengths(sheet.files.size(), uint64_t{3000} * kSamplesPerSector + 100);
    DiscLayout layout = BuildLayout(sheet, lengths);
    uint64_t covered = 0;
    for (const StreamPiece& piece : layout.pieces) covered += piece.samples;
    if (covered != layout.samples || layout.samples % kSamplesPerSector != 0) __builtin_trap();
    for (const LayoutTrack& track : layout.tracks) {
      if (track.start > track.end || track.end > layout.samples) __builtin_trap();
    }
  } catch (const InputError&) {
  }
  return 0;
}
