/*
 * Reads the 128-byte ID3v1 tag at the end of a named file, and copies it out only when it starts
 * with "TAG".
 */
#include "id3v1_tag.h"

#include <cstring>

#include "file_access.h"

namespace macdll {

static_assert(sizeof(MacId3v1Tag) == 128, "an ID3v1 tag is 128 bytes");

int32_t ReadId3v1Tag(const std::string& path, MacId3v1Tag& tag) {
  kelvo::UniqueFd fd;
  if (int32_t error = OpenRegularFile(path, fd)) return error;
  int64_t size = FileSize(fd.Get());
  if (size < 0) return MAC_ERROR_IO_READ;
  // A file shorter than a tag cannot end with one, so this returns -1 rather than an error.
  if (size < static_cast<int64_t>(sizeof tag)) return -1;
  MacId3v1Tag found;
  int64_t read = ReadAt(fd.Get(), size - static_cast<int64_t>(sizeof found), &found, sizeof found);
  if (read != static_cast<int64_t>(sizeof found)) return MAC_ERROR_IO_READ;
  if (std::memcmp(found.header, "TAG", 3) != 0) return -1;
  tag = found;
  return MAC_ERROR_SUCCESS;
}

}  // namespace macdll
