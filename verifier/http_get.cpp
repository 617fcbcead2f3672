#include "http_get.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <memory>

namespace kelvo::arcue {
namespace {

constexpr int kMaxRedirects = 5;
constexpr char kUserAgent[] = "arcue/" KELVO_VERSION " (Kelvo Tester)";

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

void InitOnce() {
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)init;
}

struct Body {
  std::string bytes;
  size_t maxBytes = 0;
  bool tooLarge = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  size_t n = size * count;
  if (body->bytes.size() + n > body->maxBytes) {
    body->tooLarge = true;
    return 0;  // makes libcurl stop with a write error
  }
  body->bytes.append(data, n);
  return n;
}

// Where a URL leads: its scheme, host and port (the scheme's own when it
// names none), the host in lower case; "" when it has no host.
std::string OriginOf(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return "";
  std::string origin;
  for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
    char* text = nullptr;
    if (curl_url_get(parsed.get(), part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) != CURLUE_OK) {
      return "";
    }
    std::unique_ptr<char, TextDeleter> owned(text);
    for (const char* c = text; *c; ++c) origin += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    origin += ' ';
  }
  return origin;
}

}  // namespace

HttpResult HttpGet(const std::string& url, long timeoutMs, size_t maxBytes) {
  return HttpGet(url, HttpOptions{timeoutMs, maxBytes, "", false});
}

HttpResult HttpGet(const std::string& url, const HttpOptions& options) {
  InitOnce();
  const long timeoutMs = options.timeoutMs;
  const size_t maxBytes = options.maxBytes;
  HttpResult result;
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) {
    result.error = "libcurl could not be started";
    return result;
  }
  const std::string origin = OriginOf(url);
  if (origin.empty()) {
    result.error = "the database URL " + url + " has no host";
    return result;
  }
  // Redirects share the one time-out. What is left of it is counted in
  // milliseconds from the start: a deadline on the steady clock would be kept
  // in nanoseconds, and a time-out of some 9.2e12 ms would overflow it into
  // the past, that is into a 1 ms time-out.
  const auto start = std::chrono::steady_clock::now();
  std::string current = url;
  for (int redirects = 0;; ++redirects) {
    const long spent = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    const long left = timeoutMs > spent ? timeoutMs - spent : 1;  // 0 would mean none to libcurl
    Body body{{}, maxBytes, false};
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, current.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, options.userAgent.empty() ? kUserAgent : options.userAgent.c_str());
    // libcurl decodes what it asked for; without the header an encoded body
    // stays as it came.
    if (options.acceptGzip) curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, left);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, left);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
      result.error = body.tooLarge ? "the response is larger than " + std::to_string(maxBytes) + " bytes"
                                   : std::string(error[0] ? error : curl_easy_strerror(code));
      return result;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
    if (status >= 300 && status < 400 && location) {
      std::string next = location;
      if (OriginOf(next) != origin) {
        result.error = "the database redirected to another host, port or scheme (" + next + "); not followed";
        return result;
      }
      if (redirects == kMaxRedirects) {
        result.error = "too many redirects";
        return result;
      }
      current = next;
      continue;
    }
    result.ok = true;
    result.status = status;
    result.body = std::move(body.bytes);
    return result;
  }
}

}  // namespace kelvo::arcue
