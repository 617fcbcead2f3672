#include "platform/shared_library.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/paths.h"
#include "platform/program_places.h"

namespace kelvo {

namespace {

// The system's loader finds the library. One that is there but cannot be
// loaded counts as found: loading it later tells what is wrong.
bool SystemHasLibrary(const std::string& name) {
  void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle) {
    ::dlclose(handle);
    return true;
  }
  const char* error = ::dlerror();  // NOLINT(concurrency-mt-unsafe): glibc keeps the error per thread
  return error && !std::strstr(error, "No such file or directory");
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): folder, then file name, as JoinPath takes them.
std::string LocateLibrary(const std::string& programFolder, const std::string& name) {
  for (const auto& folder : {programFolder, PrivateLibraryFolder(programFolder)}) {
    std::string path = JoinPath(folder, name);
    if (FileExists(path)) return path;
  }
  return SystemHasLibrary(name) ? name : std::string();
}

}  // namespace kelvo
