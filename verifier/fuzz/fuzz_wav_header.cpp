// Any bytes as the start of a WAV file. Only InputError may come out, and a
// data chunk that is found lies inside the file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "input_error.h"
#include "wav_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvo::arcue;
  ReadAt read = [&](uint64_t offset, void* buffer, size_t want) -> size_t {
    if (offset >= size) return 0;
    size_t n = want < size - offset ? want : size - offset;
    std::memcpy(buffer, data + offset, n);
    return n;
  };
  try {
    WavData found = ReadWavHeader(read, size);
    if (found.offset + found.bytes > size || found.bytes % kBytesPerSample != 0) __builtin_trap();
  } catch (const InputError&) {
  }
  return 0;
}
