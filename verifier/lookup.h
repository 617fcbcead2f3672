// Finds a disc's database file: in the local cache first, then (unless
// offline) over HTTP; a good response from the network is kept in the cache.
#pragma once

#include <string>
#include <vector>

#include "response.h"

namespace kelvo::arcue {

struct LookupOptions {
  std::string baseUrl;   // the database's base URL, without a trailing '/'
  std::string cacheDir;  // "" for no cache
  bool offline = false;
  long timeoutMs = 5000;
};

enum class LookupStatus { kFound, kNotFound, kOffline, kFailed };

struct LookupResult {
  LookupStatus status = LookupStatus::kFailed;
  std::vector<Record> records;  // when found
  std::string source;           // "cache" or "network" when found
  std::string message;          // why it failed
  std::vector<std::string> notes;
};

// path: the database file's path ("6/4/8/dBAR-...bin").
LookupResult LookUp(const LookupOptions& options, const std::string& path);

}  // namespace kelvo::arcue
