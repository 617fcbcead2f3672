// An FFmpeg I/O context that reads a file we opened ourselves, so FFmpeg
// never reads the file name as a URL or opens anything on its own.
#pragma once

#include "ffmpeg_handles.h"

namespace macdll {

// The file behind an I/O context, and the errno of its last failed read or
// seek: it tells a failing disk from damaged data, which FFmpeg reports
// alike.
struct FileIoState {
  int fd = -1;
  int error = 0;
};

// A read-only, seekable I/O context over the state's open descriptor; the
// state must outlive it. Empty when out of memory.
IoContextPtr MakeFileIoContext(FileIoState& state);

}  // namespace macdll
