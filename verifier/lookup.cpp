#include "lookup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "http_get.h"
#include "platform/unique_fd.h"

namespace kelvo::arcue {
namespace {

namespace fs = std::filesystem;

// A response is at most a few hundred bytes per record.
constexpr size_t kMaxResponse = 1 << 20;

std::optional<std::string> ReadSmallFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxResponse || ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) return std::nullopt;
  return bytes;
}

// Writes through a temporary file of its own and a rename, so a reader never
// sees half a response and nothing is written through a link left in the
// cache. Returns an error text, or "" on success.
std::string StoreInCache(const fs::path& path, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return ec.message();
  fs::path temporary = path;
  temporary += ".tmp" + std::to_string(::getpid());
  UniqueFd fd = UniqueFd::Open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
  if (!fd) return "cannot write " + temporary.string() + ": " + std::generic_category().message(errno);
  const bool written = fd.WriteAll(bytes) && fd.Close();
  if (written) fs::rename(temporary, path, ec);
  if (!written || ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);  // ours: created above
    return written ? ec.message() : "cannot write " + temporary.string();
  }
  return "";
}

LookupResult FromNetwork(const LookupOptions& options, const std::string& path, const fs::path& cached,
                         LookupResult result) {
  std::string url = options.baseUrl + "/" + path;
  HttpResult http = HttpGet(url, options.timeoutMs, kMaxResponse);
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
  if (!cached.empty()) {
    std::string error = StoreInCache(cached, http.body);
    if (!error.empty()) result.notes.push_back("the response could not be kept in the cache: " + error);
  }
  return result;
}

}  // namespace

LookupResult LookUp(const LookupOptions& options, const std::string& path) {
  LookupResult result;
  fs::path cached;
  if (!options.cacheDir.empty()) {
    cached = fs::path(options.cacheDir) / path;
    if (std::optional<std::string> bytes = ReadSmallFile(cached)) {
      try {
        result.records = ParseResponse(*bytes);
        result.status = LookupStatus::kFound;
        result.source = "cache";
        return result;
      } catch (const DamagedResponse&) {
        result.notes.push_back("the cached copy " + cached.string() + " is damaged and was not used");
      }
    }
  }
  if (options.offline) {
    result.status = LookupStatus::kOffline;
    result.message = "offline, and the disc is not in the cache";
    return result;
  }
  return FromNetwork(options, path, cached, std::move(result));
}

}  // namespace kelvo::arcue
