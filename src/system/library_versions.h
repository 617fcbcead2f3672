// The versions of the libraries the program and its verifier load at run
// time, for the About box: libFLAC, WavPack, the FFmpeg behind libMACDll.so
// and the libcurl of arcue. Each is looked for the way the decoders look
// for it (the library search); one that is not there reads "not found".
#pragma once

#include <string>
#include <vector>

namespace kelvo {

inline constexpr const char* kLibraryNotFound = "not found";

struct LibraryVersion {
  std::string library;  // "libFLAC", "WavPack", "FFmpeg (libMACDll.so)", "libcurl (arcue)"
  std::string version;  // the library's own version text, or kLibraryNotFound
};

std::vector<LibraryVersion> LoadedLibraryVersions();

}  // namespace kelvo
