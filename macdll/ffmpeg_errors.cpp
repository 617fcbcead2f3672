/*
 * Maps a few FFmpeg error numbers onto the library's codes and leaves all others to the caller's
 * fallback code.
 */
#include "ffmpeg_errors.h"

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

#include "mac_dll.h"

namespace macdll {

int32_t MacErrorOf(int avError, int32_t otherwise) {
  switch (avError) {
    case AVERROR(ENOMEM):
      return MAC_ERROR_INSUFFICIENT_MEMORY;
    case AVERROR_PATCHWELCOME:
    case AVERROR(ENOSYS):
    case AVERROR_DECODER_NOT_FOUND:
    case AVERROR_DEMUXER_NOT_FOUND:
      return MAC_ERROR_UNSUPPORTED_FILE_TYPE;
    default:
      return otherwise;
  }
}

}  // namespace macdll
