// Where the program keeps its own files. A program run from a build or from
// a copy keeps Settings.ini and its process log beside itself; an installed
// one keeps them in the user's XDG folders, since an install's folders
// belong to the system (and to every user of it).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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
  // Why the settings or the process log cannot be written, one line each;
  // empty when both folders take files (SetUpProgramPlaces looks).
  std::vector<std::string> problems;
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
// created (mode 0700) when missing. Each folder that is not a folder the
// program may write to (a file in its place, no write permission, a
// read-only file system) gets its line in problems; the program goes on
// without what it would keep there.
ProgramPlaces SetUpProgramPlaces(const std::string& programFolder,
                                 const EnvironmentLookup& getenv = ProcessEnvironment());

// Why files cannot be created in the folder ("" when they can): "not a
// folder", or the system's reason ("Permission denied", "Read-only file
// system", ...).
std::string FolderWriteProblem(const std::string& folder);

// The problems on stream, one line each after the program's name
// ("kelvo-batch: No process log: ..."); said once, at start.
void TellPlaceProblems(const ProgramPlaces& places, const char* program, std::FILE* stream);

}  // namespace kelvo
