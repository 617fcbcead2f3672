#include "environment.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "input_error.h"

namespace kelvo::arcue {
namespace {

// A variable's value, "" when it is unset.
std::string Value(const GetEnv& getenv, const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

std::string HomeFolder(const GetEnv& getenv) {
  std::string home = Value(getenv, "HOME");
  if (!home.empty()) return home;
  const passwd* entry = ::getpwuid(::getuid());  // NOLINT(concurrency-mt-unsafe): the verifier has one thread
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// $XDG_CACHE_HOME/kelvo-tester/accuraterip; ~/.cache when XDG_CACHE_HOME is
// unset or not an absolute path.
std::string DefaultCache(const GetEnv& getenv) {
  std::string base = Value(getenv, "XDG_CACHE_HOME");
  if (base.empty() || base.front() != '/') {
    std::string home = HomeFolder(getenv);
    if (home.empty()) return "";
    base = home + "/.cache";
  }
  return base + "/kelvo-tester/accuraterip";
}

// The time-out in milliseconds, at most kMaxTimeoutMs; the default for an
// unset, empty, non-numeric, zero or negative setting.
long Timeout(const GetEnv& getenv) {
  std::string text = Value(getenv, "KELVO_AR_TIMEOUT_MS");
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value <= 0) return kDefaultTimeoutMs;
  // A number too large for a long comes back as LONG_MAX (ERANGE), so it is
  // the maximum too, not the default.
  return std::min(value, kMaxTimeoutMs);
}

// The URL a variable sets, or the default when it is unset.
std::string Url(const GetEnv& getenv, const char* name, const char* fallback) {
  const char* value = getenv(name);
  if (!value) return fallback;
  if (*value == '\0') throw InputError(std::string(name) + " is set but empty: give the database's URL, or unset it");
  return value;
}

// The "ctdb" folder beside the AccurateRip cache; "" when that is none.
std::string CtdbCacheBeside(const std::string& arCache) {
  if (arCache.empty()) return "";
  std::filesystem::path folder(arCache);
  if (!folder.has_filename()) folder = folder.parent_path();  // a trailing '/'
  return (folder.parent_path() / "ctdb").string();
}

}  // namespace

LookupOptions OptionsFromEnvironment(const GetEnv& getenv) {
  LookupOptions options;
  options.baseUrl = Url(getenv, "KELVO_AR_URL", kDefaultBaseUrl);
  while (!options.baseUrl.empty() && options.baseUrl.back() == '/') options.baseUrl.pop_back();
  options.cacheDir = Value(getenv, "KELVO_AR_CACHE");
  if (options.cacheDir.empty()) options.cacheDir = DefaultCache(getenv);
  options.offline = Value(getenv, "KELVO_AR_OFFLINE") == "1";
  options.timeoutMs = Timeout(getenv);
  return options;
}

CtdbOptions CtdbOptionsFromEnvironment(const GetEnv& getenv, const LookupOptions& ar, std::optional<bool> enabled) {
  CtdbOptions options;
  options.enabled = enabled.value_or(Value(getenv, "KELVO_CTDB") != "0");
  options.url = options.enabled ? Url(getenv, "KELVO_CTDB_URL", kDefaultCtdbUrl) : "";
  options.cacheDir = Value(getenv, "KELVO_CTDB_CACHE");
  if (options.cacheDir.empty()) options.cacheDir = CtdbCacheBeside(ar.cacheDir);
  options.offline = ar.offline;
  options.timeoutMs = ar.timeoutMs;
  return options;
}

}  // namespace kelvo::arcue
