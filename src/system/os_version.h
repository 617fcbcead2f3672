// The operating system's version as a short two-line text.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// "<kernel> Version <major>.<minor>\r\n (Build <patch>: <kernel build text>)",
// from uname; "" when the system does not tell.
std::string OSVersionText();

// The text for uname's fields: sysname, release ("6.1.0-18-amd64") and
// version ("#1 SMP PREEMPT_DYNAMIC Debian ..."). Numbers missing from the
// release read as 0.
std::string VersionText(std::string_view sysname, std::string_view release, std::string_view version);

}  // namespace kelvo
