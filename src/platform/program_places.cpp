#include "platform/program_places.h"

#include <system_error>

#include "platform/paths.h"

// The private library folder relative to the bin/ folder of an install;
// CMake passes the install layout's own value.
#ifndef KELVO_PRIVATE_LIBDIR_FROM_BIN
#define KELVO_PRIVATE_LIBDIR_FROM_BIN "../lib/kelvo-tester"
#endif

namespace kelvo {

std::string PrivateLibraryFolder(const std::string& programFolder) {
  return JoinPath(programFolder, KELVO_PRIVATE_LIBDIR_FROM_BIN);
}

bool IsInstalledProgram(const std::string& programFolder) {
  return !programFolder.empty() && FolderExists(PrivateLibraryFolder(programFolder));
}

ProgramPlaces FindProgramPlaces(const std::string& programFolder, const EnvironmentLookup& getenv) {
  ProgramPlaces places{programFolder, false, programFolder, programFolder, programFolder};
  if (!IsInstalledProgram(programFolder)) return places;
  places.installed = true;
  places.settingsFolder = JoinPath(XdgBaseFolder(getenv, XdgBase::kConfig), kUserFolderName);
  places.logFolder = JoinPath(XdgBaseFolder(getenv, XdgBase::kState), kUserFolderName);
  places.userFolder = HomeFolder(getenv);
  return places;
}

ProgramPlaces SetUpProgramPlaces(const std::string& programFolder, const EnvironmentLookup& getenv) {
  ProgramPlaces places = FindProgramPlaces(programFolder, getenv);
  if (!places.installed) return places;
  for (const auto& folder : {places.settingsFolder, places.logFolder}) {
    try {
      MakePrivateFolders(folder);
    } catch (const std::system_error&) {
      // Writing the settings or the log there reports the folder.
    }
  }
  return places;
}

}  // namespace kelvo
