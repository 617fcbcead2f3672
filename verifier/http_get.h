// One HTTP GET with libcurl: a time-out, a user agent, and redirects followed
// only while they stay at the same scheme, host and port.
#pragma once

#include <string>

namespace kelvo::arcue {

struct HttpResult {
  bool ok = false;    // an HTTP answer came (any status)
  long status = 0;    // its status code
  std::string body;   // its body, decoded when it came compressed
  std::string error;  // why no answer came
};

struct HttpOptions {
  long timeoutMs = 5000;    // bounds the whole exchange, redirects included
  size_t maxBytes = 0;      // larger bodies are refused
  std::string userAgent;    // "" for arcue's own
  bool acceptGzip = false;  // ask for gzip or deflate, and decode it
};

HttpResult HttpGet(const std::string& url, const HttpOptions& options);
// The same with arcue's user agent and no compression.
HttpResult HttpGet(const std::string& url, long timeoutMs, size_t maxBytes);

}  // namespace kelvo::arcue
