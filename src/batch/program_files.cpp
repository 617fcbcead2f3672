/*
 * Checks that a program's folder holds what it needs: each decoder library under any of its
 * candidate names, found through the locator, and the verifier as a file named arcue.
 */
#include "batch/program_files.h"

#include "audio/decoders/library_names.h"
#include "platform/paths.h"

namespace kelvo {

namespace {

constexpr const char* kTerminated = "Application will be terminated";

}  // namespace

std::string VerifierPathIn(const std::string& programFolder) { return JoinPath(programFolder, "arcue"); }

std::vector<std::string> MissingProgramFiles(const std::string& programFolder, const LibraryLocator& locate) {
  std::vector<std::string> messages;
  // A library counts as present when any of its names is found; when none is, the message names
  // only the first.
  auto check = [&](const auto& names) {
    for (auto name : names) {
      if (!locate(programFolder, std::string(name)).empty()) return;
    }
    std::string name(names[0]);
    messages.push_back(name + " not found\r\n" + JoinPath(programFolder, name) + "\r\n" + kTerminated);
  };
  check(kFlacLibraryNames);
  check(kWavpackLibraryNames);
  check(kMacLibraryNames);
  std::string verifier = VerifierPathIn(programFolder);
  if (!FileExists(verifier)) messages.push_back("File not found\r\n" + verifier + "\r\n" + kTerminated);
  return messages;
}

}  // namespace kelvo
