// The ID3v1 tag at the end of a file.
#pragma once

#include <cstdint>
#include <string>

#include "mac_dll.h"

namespace macdll {

// 0 and the tag when the file's last 128 bytes are one; -1 when they are
// not; an error code when the file cannot be opened or read.
int32_t ReadId3v1Tag(const std::string& path, MacId3v1Tag& tag);

}  // namespace macdll
