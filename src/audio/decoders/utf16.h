// File names for the libraries that take UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// The UTF-16 form of a UTF-8 string; a byte that does not belong to a
// well-formed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace kelvo
