// The file-manager entry: a desktop entry that offers "Open with
// QV_KelvoTest" for folders and starts the program with the folder as its
// first argument.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

inline constexpr const char* kDesktopEntryFileName = "QV_KelvoTest.desktop";
// The program's file name in its folder, whatever name it was started by.
inline constexpr const char* kProgramFileName = "QV_KelvoTest";

// $XDG_DATA_HOME/applications, or ~/.local/share/applications when that
// variable is unset, empty or not an absolute path.
std::string UserApplicationsFolder();

// One argument of an Exec line, quoted so that it arrives unchanged: in
// double quotes, with the characters that quoting does not cover escaped,
// and % doubled. The string escapes of the file format come on top (see
// EscapeDesktopString).
std::string QuoteExecArgument(std::string_view argument);
// A value of the string type: backslash, newline, tab and carriage return
// as escape sequences.
std::string EscapeDesktopString(std::string_view value);

// The entry's text for a program in programFolder.
std::string DesktopEntryText(const std::string& programFolder);

// Writes the entry into the folder, creating the folder when missing.
// Throws std::runtime_error "Unable to write to <path>: <reason>".
void AddDesktopEntry(const std::string& applicationsFolder, const std::string& programFolder);
// Deletes the entry; failures, a missing entry included, are ignored.
void RemoveDesktopEntry(const std::string& applicationsFolder);

}  // namespace kelvo
