/*
 * Picks the library database file: a non-empty KELVO_LIBRARY_DB made absolute, else the library
 * file in the log folder, or in the program folder when there is no log folder.
 */
#include "library/library_place.h"

#include "platform/paths.h"

namespace kelvo {

std::string LibraryPath(const ProgramPlaces& places, const EnvironmentLookup& getenv) {
  const char* chosen = getenv("KELVO_LIBRARY_DB");
  if (chosen && chosen[0]) return AbsolutePath(chosen);
  std::string folder = places.logFolder.empty() ? places.programFolder : places.logFolder;
  return JoinPath(folder, kLibraryFileName);
}

}  // namespace kelvo
