// Where the library of checks lives.
#pragma once

#include <string>

#include "platform/program_places.h"

namespace kelvo {

inline constexpr const char* kLibraryFileName = "library.sqlite";

// $KELVO_LIBRARY_DB when set (relative to the current folder), else
// library.sqlite in the log's folder: beside a program run from a build,
// $XDG_STATE_HOME/kelvo-tester for an installed one.
std::string LibraryPath(const ProgramPlaces& places, const EnvironmentLookup& getenv = ProcessEnvironment());

}  // namespace kelvo
