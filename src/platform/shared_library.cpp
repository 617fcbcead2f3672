#include "platform/shared_library.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/paths.h"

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
  const char* error = ::dlerror();
  return error && !std::strstr(error, "No such file or directory");
}

}  // namespace

std::string LocateLibrary(const std::string& programFolder, const std::string& name) {
  std::string inProgramFolder = JoinPath(programFolder, name);
  if (FileExists(inProgramFolder)) return inProgramFolder;
  return SystemHasLibrary(name) ? name : std::string();
}

}  // namespace kelvo
