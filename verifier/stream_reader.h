// Reads any run of the disc's stream of samples (see DiscLayout) from the
// audio files: PREGAP silence and the filled-up last sector read as zeros,
// and so does every sample before the stream's start or past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio_file.h"
#include "disc_layout.h"

namespace kelvo::arcue {

class StreamReader {
 public:
  // Keeps references to both.
  StreamReader(const DiscLayout& layout, const std::vector<AudioFile>& files);

  // count samples from stream sample `first` (negative: before the start)
  // on. Throws InputError when a file cannot be read.
  void Read(int64_t first, SampleWord* words, size_t count) const;

 private:
  const DiscLayout& layout_;
  const std::vector<AudioFile>& files_;
  std::vector<uint64_t> pieceStart_;  // stream sample where each piece starts
};

}  // namespace kelvo::arcue
