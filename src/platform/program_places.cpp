#include "platform/program_places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  ProgramPlaces places{programFolder, false, programFolder, programFolder, programFolder, {}};
  if (!IsInstalledProgram(programFolder)) return places;
  places.installed = true;
  places.settingsFolder = JoinPath(XdgBaseFolder(getenv, XdgBase::kConfig), kUserFolderName);
  places.logFolder = JoinPath(XdgBaseFolder(getenv, XdgBase::kState), kUserFolderName);
  places.userFolder = HomeFolder(getenv);
  return places;
}

namespace {

// The folder made where it is missing; why it cannot hold files, or "".
std::string PrepareFolder(const std::string& folder, bool make) {
  if (make) {
    try {
      MakePrivateFolders(folder);
    } catch (const std::system_error& error) {
      return error.code().message();
    }
  }
  return FolderWriteProblem(folder);
}

// Where an installed program's folder came from, for the user to look at.
std::string SetBy(const ProgramPlaces& places, const EnvironmentLookup& getenv, const char* variable) {
  const char* value = getenv(variable);
  if (!places.installed || !value || value[0] != '/') return "";
  return std::string(" (") + variable + ")";
}

}  // namespace

std::string FolderWriteProblem(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return std::generic_category().message(errno);
  if (!S_ISDIR(st.st_mode)) return "not a folder";
  // The rights of the process as it runs (effective ids and capabilities).
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return std::generic_category().message(errno);
  }
  return "";
}

ProgramPlaces SetUpProgramPlaces(const std::string& programFolder, const EnvironmentLookup& getenv) {
  ProgramPlaces places = FindProgramPlaces(programFolder, getenv);
  std::string settings = PrepareFolder(places.settingsFolder, places.installed);
  std::string log = PrepareFolder(places.logFolder, places.installed);
  if (places.settingsFolder == places.logFolder && !settings.empty()) {
    places.problems.push_back("Settings are not saved and no process log is written: " + places.settingsFolder + ": " +
                              settings);
    return places;
  }
  if (!settings.empty()) {
    places.problems.push_back("Settings are not saved: " + places.settingsFolder + ": " + settings +
                              SetBy(places, getenv, "XDG_CONFIG_HOME"));
  }
  if (!log.empty()) {
    places.problems.push_back("No process log is written: " + places.logFolder + ": " + log +
                              SetBy(places, getenv, "XDG_STATE_HOME"));
  }
  return places;
}

void TellPlaceProblems(const ProgramPlaces& places, const char* program, std::FILE* stream) {
  for (const std::string& problem : places.problems) std::fprintf(stream, "%s: %s\n", program, problem.c_str());
  std::fflush(stream);
}

}  // namespace kelvo
