/*
 * Keeps the process-wide library search behind a mutex and counts each replacement, so that
 * bindings can tell when to look for their library again.
 */
#include "audio/decoders/library_search.h"

#include <atomic>
#include <mutex>

#include "platform/paths.h"
#include "platform/shared_library.h"

namespace kelvo {

namespace {

std::mutex& SearchLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

LibrarySearch& Override() {
  static auto* search = new LibrarySearch;
  return *search;
}

std::atomic<uint64_t> generation{0};

}  // namespace

void SetLibrarySearch(LibrarySearch search) {
  std::lock_guard lock(SearchLock());
  Override() = std::move(search);
  ++generation;
}

std::string SearchLibrary(const std::string& fileName) {
  LibrarySearch search;
  {
    std::lock_guard lock(SearchLock());
    // Copied under the lock and called outside it, so the search never runs while the lock is
    // held.
    search = Override();
  }
  return search ? search(fileName) : LocateLibrary(ProgramFolder(), fileName);
}

uint64_t LibrarySearchGeneration() { return generation; }

}  // namespace kelvo
