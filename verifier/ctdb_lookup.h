// Looks a disc up in the second database of rip checksums (CTDB): in the
// local cache first, then (unless offline) with one GET of its lookup2.php,
// asking for its records by TOCID only and for no album information.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ctdb_response.h"

namespace kelvo::arcue {

inline constexpr char kDefaultCtdbUrl[] = "http://db.cuetools.net/lookup2.php";

struct CtdbOptions {
  bool enabled = false;
  std::string url;       // the full URL of lookup2.php
  std::string cacheDir;  // "" for no cache
  bool offline = false;
  long timeoutMs = 5000;
};

enum class CtdbLookupStatus { kFound, kNotFound, kFailed };

struct CtdbLookup {
  CtdbLookupStatus status = CtdbLookupStatus::kFailed;
  std::vector<CtdbEntry> entries;  // when found: those with a table of contents
  std::string source;              // "cache" or "network" when found
  std::string message;             // why it failed
  long httpStatus = 0;             // the status of an answer that failed, 0 for none
  std::vector<std::string> notes;
};

// The request's URL for the TOC string (see CtdbTocString).
std::string CtdbLookupUrl(const std::string& baseUrl, const std::string& toc);

// toc: the TOC string; tocId its TOCID, which names the cached copy (the
// answer depends on the TOCID alone). ours: whether the entries hold one
// the rip can be compared with; only such an answer is cached or taken
// from the cache, and a cached copy without one is removed.
CtdbLookup LookUpCtdb(const CtdbOptions& options, const std::string& toc, const std::string& tocId,
                      const std::function<bool(const std::vector<CtdbEntry>&)>& ours);

}  // namespace kelvo::arcue
