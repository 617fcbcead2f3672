// One HTTP GET with libcurl: a time-out, a user agent, and redirects followed
// only while they stay on the same host.
#pragma once

#include <string>

namespace kelvo::arcue {

struct HttpResult {
  bool ok = false;    // an HTTP answer came (any status)
  long status = 0;    // its status code
  std::string body;   // its body
  std::string error;  // why no answer came
};

// timeoutMs bounds the whole exchange; bodies over maxBytes are refused.
HttpResult HttpGet(const std::string& url, long timeoutMs, size_t maxBytes);

}  // namespace kelvo::arcue
