// Turning FFmpeg's error numbers into the library's error codes.
#pragma once

#include <cstdint>

namespace macdll {

// The error code for an FFmpeg error: memory and unsupported-format errors
// have codes of their own; everything else becomes `otherwise`. (FFmpeg
// reports damaged data as an I/O error too; a failed read of the file is
// told by the I/O context itself.)
int32_t MacErrorOf(int avError, int32_t otherwise);

}  // namespace macdll
