// The parts of a CUE sheet the verifier needs: the audio files in order and
// the tracks with their INDEX 00/01 positions and PREGAP lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::arcue {

// CD frames (sectors) per second and stereo samples per sector.
inline constexpr uint32_t kFramesPerSecond = 75;
inline constexpr uint32_t kSamplesPerSector = 588;

// A position in one of the sheet's files, in sectors from its start.
struct CueIndex {
  size_t file = 0;
  uint32_t frames = 0;
};

struct CueTrack {
  int number = 0;
  std::string mode;  // AUDIO, MODE1/2352, ...
  std::optional<CueIndex> index0;
  std::optional<CueIndex> index1;  // always there for an audio track
  uint32_t pregapFrames = 0;       // silence that is not in the file
  bool Audio() const;
};

struct CueSheet {
  std::vector<std::string> files;  // names as written, in order
  std::vector<CueTrack> tracks;
};

// Parses the text of a sheet (UTF-8, as DecodeSheetText makes it; an
// optional BOM, CR/LF/CR LF line ends, commands in any letter case). Every
// AUDIO track needs an INDEX 01; any other track is a data track and needs
// none. Throws InputError naming the line for anything it cannot use.
CueSheet ParseCueSheet(std::string_view text);

}  // namespace kelvo::arcue
