// Finds a disc's database file: in the local cache first, then (unless
// offline) over HTTP. Only an answer that holds a record of the disc itself
// is kept in the cache or taken from it; a cached copy that does not is
// removed and asked for again.
#pragma once

#include <string>
#include <vector>

#include "disc_id.h"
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

// The records of the database file of the disc (id.Path()): every record
// the answer holds, those of other discs or layouts too. An answer without
// a record of this very disc (its track count, id1 and id2) is taken as
// one of another disc: not in the database, and never cached.
LookupResult LookUp(const LookupOptions& options, const DiscId& id);

}  // namespace kelvo::arcue
