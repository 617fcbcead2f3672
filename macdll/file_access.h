// Plain file access for the decoder: opening a regular file by name and
// reading at an offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/unique_fd.h"

namespace macdll {

// Opens a regular file for reading into fd; 0, or the error code for a file
// that is missing, not a regular file or not readable.
int32_t OpenRegularFile(const std::string& path, kelvo::UniqueFd& fd);

// Reads up to size bytes at offset; the number read (short at the end of the
// file), or -1 with errno on failure.
int64_t ReadAt(int fd, int64_t offset, void* buffer, size_t size);

// The size of the open file in bytes; -1 with errno on failure.
int64_t FileSize(int fd);

}  // namespace macdll
