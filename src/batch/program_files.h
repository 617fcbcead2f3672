// The files a program of the tester needs beside itself: the three decoder
// libraries and the verifier. A program that lacks one says so and ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kelvo {

// Where a library would be loaded from ("" when nowhere), for a folder and
// a library's file name.
using LibraryLocator = std::function<std::string(const std::string& folder, const std::string& name)>;

// The verifier's path in the program's folder.
std::string VerifierPathIn(const std::string& programFolder);

// The message for each missing file, in order: "<library> not found", its
// path, "Application will be terminated"; "File not found", the verifier's
// path, ... (lines separated by CR LF).
std::vector<std::string> MissingProgramFiles(const std::string& programFolder, const LibraryLocator& locate);

}  // namespace kelvo
