// Finding shared libraries the way the loader does: the program's folder
// first, then an install's private library folder beside it, then the
// system's library path.
#pragma once

#include <string>

namespace kelvo {

// What dlopen should be given for the library: the path in the program's
// folder or in the install's private library folder (PrivateLibraryFolder)
// when the file is there, else the bare name when the system's loader finds
// it there, else "".
std::string LocateLibrary(const std::string& programFolder, const std::string& name);

}  // namespace kelvo
