// A WAV file of CD audio opened for reading its samples.
#pragma once

#include <cstdint>
#include <string>

#include "platform/unique_fd.h"
#include "track_checksum.h"
#include "wav_header.h"

namespace kelvo::arcue {

class AudioFile {
 public:
  // Opens path and checks its header; name is how messages call the file.
  // Throws InputError.
  static AudioFile Open(const std::string& path, const std::string& name);

  uint64_t Samples() const { return data_.bytes / kBytesPerSample; }
  // Reads count samples from sample `first` on. Throws InputError when the
  // file cannot be read or ends early.
  void Read(uint64_t first, SampleWord* words, size_t count) const;

 private:
  AudioFile(UniqueFd fd, std::string name) : fd_(std::move(fd)), name_(std::move(name)) {}
  size_t ReadAt(uint64_t offset, void* buffer, size_t size) const;

  UniqueFd fd_;
  std::string name_;
  WavData data_;
};

}  // namespace kelvo::arcue
