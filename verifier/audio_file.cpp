/*
 * Opens a WAV file, refuses anything that is not a regular file, parses its header through the
 * file's own positioned reads, and reads samples by index relative to the data chunk. Every
 * failure throws an InputError carrying the file's name.
 */
#include "audio_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "input_error.h"

namespace kelvo::arcue {

AudioFile AudioFile::Open(const std::string& path, const std::string& name) {
  // O_NONBLOCK: a FIFO named by the sheet must not block the open; it is
  // refused below, and regular files ignore the flag.
  UniqueFd fd = UniqueFd::Open(path, O_RDONLY | O_NONBLOCK);
  if (!fd) throw InputError("cannot open the audio file \"" + name + "\": " + std::generic_category().message(errno));
  struct stat info {};
  // A failed fstat is reported the same way as a file that is not regular.
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    throw InputError("the audio file \"" + name + "\" is not a regular file");
  }
  ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // The object exists before the header is read so that the reader lambda can call file.ReadAt;
  // any header error then gets the quoted name prefixed.
  AudioFile file(std::move(fd), name);
  try {
    file.data_ =
        ReadWavHeader([&file](uint64_t offset, void* buffer, size_t size) { return file.ReadAt(offset, buffer, size); },
                      static_cast<uint64_t>(info.st_size));
  } catch (const InputError& e) {
    throw InputError("\"" + name + "\": " + e.what());
  }
  return file;
}

size_t AudioFile::ReadAt(uint64_t offset, void* buffer, size_t size) const {
  size_t done = 0;
  while (done < size) {
    // pread leaves the file offset untouched; an interrupted call is retried, and a return of 0
    // means end of file, which gives back a short count instead of throwing.
    ssize_t n = ::pread(fd_.Get(), static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw InputError("cannot read the audio file \"" + name_ + "\": " + std::generic_category().message(errno));
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

void AudioFile::Read(uint64_t first, SampleWord* words, size_t count) const {
  size_t bytes = count * kBytesPerSample;
  // A sample index becomes a byte position past the header, and a short read means the data ended
  // before the header said it would.
  if (ReadAt(data_.offset + first * kBytesPerSample, words, bytes) != bytes) {
    throw InputError("the audio file \"" + name_ + "\" ended early (was it changed while it was read?)");
  }
}

}  // namespace kelvo::arcue
