/*
 * Builds a read-only FFmpeg I/O context over a descriptor held in FileIoState. ReadPacket and Seek
 * are its callbacks, and they reach the state through the opaque pointer. Each failed system call
 * stores errno in the state before returning it as an FFmpeg error code.
 */
#include "ffmpeg_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

extern "C" {
#include <libavutil/mem.h>
}

namespace macdll {
namespace {

constexpr int kBufferSize = 64 * 1024;

FileIoState& StateOf(void* opaque) { return *static_cast<FileIoState*>(opaque); }

// Keeps errno in the state as well as returning it as an FFmpeg code, so a caller can later tell a
// system failure from damaged data.
int Failed(FileIoState& state) {
  state.error = errno;
  return AVERROR(errno);
}

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  FileIoState& state = StateOf(opaque);
  for (;;) {
    ssize_t n = ::read(state.fd, buffer, static_cast<size_t>(size));
    if (n > 0) return static_cast<int>(n);
    // End of file is reported as AVERROR_EOF, not as a count of 0.
    if (n == 0) return AVERROR_EOF;
    // An interrupted read is retried; any other failure is recorded.
    if (errno != EINTR) return Failed(state);
  }
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
  FileIoState& state = StateOf(opaque);
  // FFmpeg asks for the file size with AVSEEK_SIZE; fstat answers it without moving the position.
  if (whence & AVSEEK_SIZE) {
    struct stat info {};
    return ::fstat(state.fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : Failed(state);
  }
  // AVSEEK_FORCE is FFmpeg's own flag, so it is masked off before whence reaches lseek.
  off_t position = ::lseek(state.fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return position < 0 ? Failed(state) : static_cast<int64_t>(position);
}

}  // namespace

IoContextPtr MakeFileIoContext(FileIoState& state) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (!buffer) return nullptr;
  // Write flag 0 and no write callback make the context read-only.
  AVIOContext* io = avio_alloc_context(buffer, kBufferSize, 0, &state, ReadPacket, nullptr, Seek);
  // On failure no context holds the buffer, so it is freed here.
  if (!io) av_free(buffer);
  return IoContextPtr(io);
}

}  // namespace macdll
