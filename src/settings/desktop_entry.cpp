#include "settings/desktop_entry.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/paths.h"
#include "platform/safe_file.h"

namespace kelvo {

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* user = ::getpwuid(::getuid());
  return user && user->pw_dir ? user->pw_dir : "";
}

// Creates the folder and its missing parents; new folders are private to
// the user, as the base-directory rules ask.
void MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      throw std::system_error(errno, std::generic_category(), part);
    }
    if (slash == std::string::npos) return;
  }
}

}  // namespace

std::string UserApplicationsFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base = data && data[0] == '/' ? WithoutTrailingSlash(data) : JoinPath(HomeFolder(), ".local/share");
  return JoinPath(base, "applications");
}

std::string QuoteExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

std::string EscapeDesktopString(std::string_view value) {
  std::string escaped;
  for (char c : value) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string DesktopEntryText(const std::string& programFolder) {
  std::string exec = QuoteExecArgument(JoinPath(programFolder, kProgramFileName)) + " %f";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Open with QV_KelvoTest\n"
         "Exec=" +
         EscapeDesktopString(exec) +
         "\n"
         "MimeType=inode/directory;\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

void AddDesktopEntry(const std::string& applicationsFolder, const std::string& programFolder) {
  std::string path = JoinPath(applicationsFolder, kDesktopEntryFileName);
  try {
    MakeFolders(applicationsFolder);
    ReplaceFile(path, DesktopEntryText(programFolder));
  } catch (const std::system_error& error) {
    throw std::runtime_error("Unable to write to " + path + ": " + error.code().message());
  }
}

void RemoveDesktopEntry(const std::string& applicationsFolder) {
  ::unlink(JoinPath(applicationsFolder, kDesktopEntryFileName).c_str());
}

}  // namespace kelvo
