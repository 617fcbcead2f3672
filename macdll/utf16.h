// UTF-16 file names to the UTF-8 names the file system takes.
#pragma once

#include <optional>
#include <string>

namespace macdll {

// The UTF-8 form of a NUL-terminated UTF-16 string; nothing when it holds an
// unpaired surrogate.
std::optional<std::string> Utf16ToUtf8(const char16_t* text);

}  // namespace macdll
