// Where the program keeps its own files. A program run from a build or from
// a copy keeps Settings.ini and its process log beside itself; an installed
// one keeps them in the user's XDG folders, since an install's folders
// belong to the system (and to every user of it).
#pragma once

#include <string>

#include "platform/user_folders.h"

namespace kelvo {

// The folder below the XDG base directories that holds our files.
inline constexpr const char* kUserFolderName = "kelvo-tester";

struct ProgramPlaces {
  std::string programFolder;   // the executable's folder
  bool installed = false;      // see IsInstalledProgram
  std::string settingsFolder;  // Settings.ini
  std::string logFolder;       // the process log
  std::string userFolder;      // the default folder of the batch's single report file
};

// The private library folder an install puts beside its bin/ folder
// (<prefix>/lib/kelvo-tester for a program in <prefix>/bin).
std::string PrivateLibraryFolder(const std::string& programFolder);

// A program is installed when the install's private library folder lies
// beside its folder. The rule holds for root as well (who may write
// anywhere) and for an install under any prefix; a build (build/bin) and a
// copy of its programs have no such folder.
bool IsInstalledProgram(const std::string& programFolder);

// The places for a program in programFolder: the folder itself, or for an
// installed program $XDG_CONFIG_HOME/kelvo-tester, $XDG_STATE_HOME/kelvo-tester
// and the home folder.
ProgramPlaces FindProgramPlaces(const std::string& programFolder, const EnvironmentLookup& getenv);

// FindProgramPlaces, and an installed program's settings and log folders
// created (mode 0700) when missing. A folder that cannot be made is left to
// the writes that need it, which report it.
ProgramPlaces SetUpProgramPlaces(const std::string& programFolder,
                                 const EnvironmentLookup& getenv = ProcessEnvironment());

}  // namespace kelvo
