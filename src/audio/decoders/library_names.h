// The decoder libraries' file names, in the order they are tried.
#pragma once

#include <string_view>

namespace kelvo {

// libFLAC under the sonames that carry the same stream decoder interface.
inline constexpr std::string_view kFlacLibraryNames[] = {"libFLAC.so.12", "libFLAC.so.8"};
inline constexpr std::string_view kWavpackLibraryNames[] = {"libwavpack.so.1"};
inline constexpr std::string_view kMacLibraryNames[] = {"libMACDll.so"};

}  // namespace kelvo
