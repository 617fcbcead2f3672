/*
 * Fetches CTDB's entries for a TOC. It first tries a cached copy named by the TOCID, used when it
 * parses and passes the caller's ours test, and otherwise makes one HTTP GET. LookUpCtdb drops a
 * cached copy that fails and falls through to FromNetwork unless offline. FromNetwork maps the
 * HTTP outcome to found, not found or failed, and keeps the raw body in the cache only when ours
 * accepts its entries. Both paths parse through EntriesOf.
 */
#include "ctdb_lookup.h"

#include <algorithm>
#include <optional>

#include "database_cache.h"
#include "http_get.h"

namespace kelvo::arcue {
namespace {

constexpr char kUserAgent[] = "Kelvo-Tester/" KELVO_VERSION " (Linux)";

// The entries of a body that reads whole; nullopt otherwise. Entries
// without a table of contents are no records.
std::optional<std::vector<CtdbEntry>> EntriesOf(const std::string& body, std::string* why = nullptr) {
  try {
    std::vector<CtdbEntry> entries = ParseCtdbResponse(body);
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const CtdbEntry& e) { return !e.toc; }),
                  entries.end());
    return entries;
  } catch (const DamagedCtdbResponse& e) {
    if (why) *why = e.what();
    return std::nullopt;
  }
}

CtdbLookup Failed(CtdbLookup result, const std::string& message, long httpStatus = 0) {
  result.status = CtdbLookupStatus::kFailed;
  result.message = message;
  result.httpStatus = httpStatus;
  return result;
}

CtdbLookup FromNetwork(const CtdbOptions& options, const std::string& toc, const std::string& cached,
                       const std::function<bool(const std::vector<CtdbEntry>&)>& ours, CtdbLookup result) {
  HttpResult http =
      HttpGet(CtdbLookupUrl(options.url, toc), HttpOptions{options.timeoutMs, kMaxAnswerBytes, kUserAgent, true});
  if (!http.ok) return Failed(std::move(result), "CTDB could not be reached: " + http.error);
  // A 404 means the disc is not in the database, not an error.
  if (http.status == 404) {
    result.status = CtdbLookupStatus::kNotFound;
    return result;
  }
  if (http.status != 200) {
    return Failed(std::move(result), "CTDB answered with HTTP status " + std::to_string(http.status), http.status);
  }
  std::string why;
  std::optional<std::vector<CtdbEntry>> entries = EntriesOf(http.body, &why);
  if (!entries) return Failed(std::move(result), "CTDB's answer is damaged: " + why);
  result.entries = std::move(*entries);
  // A 200 whose entries all lacked a table of contents counts as not found.
  result.status = result.entries.empty() ? CtdbLookupStatus::kNotFound : CtdbLookupStatus::kFound;
  result.source = "network";
  // The answer is cached only when there is a cache path and ours accepts an entry. A failed store
  // becomes a note, and the look-up still succeeds.
  if (!cached.empty() && ours(result.entries)) {
    std::string error = StoreCachedAnswer(cached, http.body);
    if (!error.empty()) result.notes.push_back("CTDB's answer could not be kept in the cache: " + error);
  }
  return result;
}

}  // namespace

std::string CtdbLookupUrl(const std::string& baseUrl, const std::string& toc) {
  // The parameters are appended with & when the base URL already carries a query.
  const char* join = baseUrl.find('?') == std::string::npos ? "?" : "&";
  // The TOC string holds only digits, ':' and '-': nothing to escape.
  return baseUrl + join + "version=3&ctdb=1&fuzzy=1&metadata=none&toc=" + toc;
}

CtdbLookup LookUpCtdb(const CtdbOptions& options, const std::string& toc, const std::string& tocId,
                      const std::function<bool(const std::vector<CtdbEntry>&)>& ours) {
  CtdbLookup result;
  std::string cached;
  if (!options.cacheDir.empty()) {
    cached = options.cacheDir + "/" + tocId + ".xml";
    if (std::optional<std::string> bytes = ReadCachedAnswer(cached)) {
      std::optional<std::vector<CtdbEntry>> entries = EntriesOf(*bytes);
      // A cached copy is used only when it holds an entry the rip can be compared with, so a cache
      // hit is always found.
      if (entries && ours(*entries)) {
        result.status = CtdbLookupStatus::kFound;
        result.entries = std::move(*entries);
        result.source = "cache";
        return result;
      }
      // The bad copy is removed before the network is asked, so a good answer can take its place.
      RemoveCachedAnswer(cached);
      result.notes.push_back("the cached copy " + cached + " is damaged or not this disc's and was not used");
    }
  }
  if (options.offline) return Failed(std::move(result), "offline, and the disc is not in the cache");
  return FromNetwork(options, toc, cached, ours, std::move(result));
}

}  // namespace kelvo::arcue
