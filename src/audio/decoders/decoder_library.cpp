/*
 * Finds and binds a decoder library under the process-wide LibraryLoadLock, and keeps the
 * looked-up entry points until the library search generation changes. Load tries each file name in
 * order and stops at the first file that Bind accepts. LoadOrRaise turns the two failure results
 * into EAuException messages that name the first file name.
 */
#include "audio/decoders/decoder_library.h"

#include <dlfcn.h>

#include <mutex>
#include <utility>

#include "audio/au_exception.h"
#include "audio/decoders/library_search.h"
#include "audio/library_load_lock.h"

namespace kelvo {

DecoderLibrary::DecoderLibrary(std::span<const std::string_view> fileNames, std::vector<const char*> functions,
                               bool requireAll)
    : fileNames_(fileNames), functions_(std::move(functions)), requireAll_(requireAll) {}

DecoderLibrary::TLoad DecoderLibrary::Load(std::vector<void*>& entries, std::string& missing) {
  std::lock_guard lock(LibraryLoadLock());
  const uint64_t generation = LibrarySearchGeneration();
  // A changed search generation drops the earlier binding and searches again, so that a new search
  // path takes effect.
  if (!loaded_ || generation_ != generation) {
    loaded_ = false;
    generation_ = generation;
    missing.clear();
    for (std::string_view name : fileNames_) {
      std::string path = SearchLibrary(std::string(name));
      // An empty path means this name was not found; a found file that fails to bind lets the next
      // name be tried.
      if (!path.empty() && Bind(path, missing)) break;
    }
    // Only a file that lacks a function sets missing, so an empty value means no file could be
    // found or opened.
    if (!loaded_) return missing.empty() ? TLoad::kNotFound : TLoad::kFunctionMissing;
  }
  entries = entries_;
  return TLoad::kLoaded;
}

std::vector<void*> DecoderLibrary::LoadOrRaise() {
  std::vector<void*> entries;
  std::string missing;
  switch (Load(entries, missing)) {
    case TLoad::kNotFound:
      throw EAuException(std::string(FileName()) + " library could not be loaded.");
    case TLoad::kFunctionMissing:
      throw EAuException("Function \"" + missing + "\" not found in " + std::string(FileName()) + " library!");
    case TLoad::kLoaded:
      break;
  }
  return entries;
}

bool DecoderLibrary::Bind(const std::string& path, std::string& missing) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  std::vector<void*> entries;
  for (const char* function : functions_) {
    void* entry = ::dlsym(handle, function);
    if (!entry && requireAll_) {
      // Not bound: the next open looks again, and may find a complete one.
      if (missing.empty()) missing = function;
      ::dlclose(handle);
      return false;
    }
    entries.push_back(entry);
  }
  // Bound for good: the handle is never closed.
  entries_ = std::move(entries);
  loaded_ = true;
  return true;
}

}  // namespace kelvo
