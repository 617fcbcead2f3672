// One HTTP GET with libcurl: a time-out, a user agent, and redirects followed
// only while they stay on the same host.
#pragma once

#include <string>

namespace kelvo::arcue {

struct HttpResult {
  bool ok = false;     // an HTTP answer came (any status)
  long status = 0;     // its status code
  std::string body;    // its body
  std::string error;   // why no answer came
};

// timeout_ms bounds the whole exchange; bodies over max_bytes are refused.
HttpResult HttpGet(const std::string& url, long timeout_ms, size_t max_bytes);

}  // namespace kelvo::arcue
