#include "settings/desktop_entry.h"

#include <unistd.h>

#include <stdexcept>
#include <system_error>

#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform/user_folders.h"

namespace kelvo {

std::string UserApplicationsFolder() {
  return JoinPath(XdgBaseFolder(ProcessEnvironment(), XdgBase::kData), "applications");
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

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): where the entry goes, then the program it starts.
void AddDesktopEntry(const std::string& applicationsFolder, const std::string& programFolder) {
  std::string path = JoinPath(applicationsFolder, kDesktopEntryFileName);
  try {
    MakePrivateFolders(applicationsFolder);
    ReplaceFile(path, DesktopEntryText(programFolder));
  } catch (const std::system_error& error) {
    throw std::runtime_error("Unable to write to " + path + ": " + error.code().message());
  }
}

void RemoveDesktopEntry(const std::string& applicationsFolder) {
  ::unlink(JoinPath(applicationsFolder, kDesktopEntryFileName).c_str());
}

}  // namespace kelvo
