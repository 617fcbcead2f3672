// A tiny HTTP server on 127.0.0.1 (a free port) that the test starts itself.
// It answers each path with a reply set by the test; unknown paths get 404.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace kelvo::test {

class LoopbackServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::string location;  // a Location header, for redirects
    bool hang = false;     // never answer: the client has to time out
    // More header lines, each ending in CR LF.
    std::string headers = {};
  };

  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // "http://127.0.0.1:PORT"
  std::string Url() const;
  void Set(const std::string& path, Reply reply);
  int Requests() const { return requests_; }
  std::string LastUserAgent() const;
  // The target of the last request (path and query), and one of its
  // headers ("" when it had none).
  std::string LastPath() const;
  std::string LastHeader(const std::string& name) const;

 private:
  void Serve();
  void Answer(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::string userAgent_;
  std::string lastRequest_;
  std::thread thread_;
};

}  // namespace kelvo::test
