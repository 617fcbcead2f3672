// The texts of the Monkey's Audio library's error codes.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo {

// "OK" for 0, "I/O read error" for 1000 and so on; "undefined (<code>)" for
// a code without a text.
std::string MACErrorText(int32_t code);

}  // namespace kelvo
