#include "lookup.h"

#include <algorithm>
#include <filesystem>

#include "database_cache.h"
#include "http_get.h"

namespace kelvo::arcue {
namespace {

namespace fs = std::filesystem;

// Whether the bytes are records, and one of them this disc's.
bool OfThisDisc(const std::string& bytes, const DiscId& id, std::vector<Record>& records) {
  try {
    records = ParseResponse(bytes);
  } catch (const DamagedResponse&) {
    return false;
  }
  return std::any_of(records.begin(), records.end(), [&](const Record& r) {
    return r.tracks.size() == id.tracks && r.id1 == id.id1 && r.id2 == id.id2;
  });
}

LookupResult FromNetwork(const LookupOptions& options, const DiscId& id, const std::string& cached,
                         LookupResult result) {
  std::string url = options.baseUrl + "/" + id.Path();
  HttpResult http = HttpGet(url, options.timeoutMs, kMaxAnswerBytes);
  if (!http.ok) {
    result.status = LookupStatus::kFailed;
    result.message = "the database could not be reached: " + http.error;
    return result;
  }
  if (http.status == 404) {
    result.status = LookupStatus::kNotFound;
    return result;
  }
  if (http.status != 200) {
    result.status = LookupStatus::kFailed;
    result.message = "the database answered with HTTP status " + std::to_string(http.status);
    return result;
  }
  try {
    result.records = ParseResponse(http.body);
  } catch (const DamagedResponse& e) {
    result.status = LookupStatus::kFailed;
    result.message = std::string(e.what()) + " (from " + url + ")";
    return result;
  }
  result.status = LookupStatus::kFound;
  result.source = "network";
  // Records of other discs only (or bytes that merely fit the layout) say
  // nothing about this disc tomorrow either: asked again next time.
  if (!cached.empty() && OfThisDisc(http.body, id, result.records)) {
    std::string error = StoreCachedAnswer(cached, http.body);
    if (!error.empty()) result.notes.push_back("the response could not be kept in the cache: " + error);
  }
  return result;
}

}  // namespace

LookupResult LookUp(const LookupOptions& options, const DiscId& id) {
  LookupResult result;
  std::string cached;
  if (!options.cacheDir.empty()) {
    cached = (fs::path(options.cacheDir) / id.Path()).string();
    if (std::optional<std::string> bytes = ReadCachedAnswer(cached)) {
      if (OfThisDisc(*bytes, id, result.records)) {
        result.status = LookupStatus::kFound;
        result.source = "cache";
        return result;
      }
      result.records.clear();
      RemoveCachedAnswer(cached);
      result.notes.push_back("the cached copy " + cached + " is damaged or not this disc's and was not used");
    }
  }
  if (options.offline) {
    result.status = LookupStatus::kOffline;
    result.message = "offline, and the disc is not in the cache";
    return result;
  }
  return FromNetwork(options, id, cached, std::move(result));
}

}  // namespace kelvo::arcue
