#include "platform/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/paths.h"

namespace kelvo {

namespace {

// The home folder of the account the process runs as; "" when unknown.
std::string AccountHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
    return {};
  }
  return found->pw_dir;
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in the programs changes the environment.
  return [](const char* name) { return std::getenv(name); };
}

std::string HomeFolder(const EnvironmentLookup& getenv) {
  const char* home = getenv("HOME");
  if (home && *home) return WithoutTrailingSlash(home);
  return AccountHome();
}

std::string XdgBaseFolder(const EnvironmentLookup& getenv, XdgBase base) {
  struct Base {
    const char* variable;
    const char* inHome;
  };
  static constexpr Base kBases[] = {
      {"XDG_CONFIG_HOME", ".config"}, {"XDG_STATE_HOME", ".local/state"}, {"XDG_DATA_HOME", ".local/share"}};
  const Base& b = kBases[static_cast<int>(base)];
  const char* value = getenv(b.variable);
  if (value && value[0] == '/') return WithoutTrailingSlash(value);
  return JoinPath(HomeFolder(getenv), b.inHome);
}

void MakePrivateFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      throw std::system_error(errno, std::generic_category(), part);
    }
    if (slash == std::string::npos) return;
  }
}

}  // namespace kelvo
