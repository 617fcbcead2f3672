#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kelvo::test {
namespace {

constexpr int kPollMs = 20;

// Waits until fd is readable or the server stops; false when it stopped.
bool WaitReadable(int fd, const std::atomic<bool>& stop) {
  while (!stop) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) > 0) return true;
  }
  return false;
}

std::string HeaderValue(const std::string& request, const std::string& name) {
  size_t at = request.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "";
  at += name.size() + 4;
  return request.substr(at, request.find("\r\n", at) - at);
}

}  // namespace

LoopbackServer::LoopbackServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("the loopback server cannot listen");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

std::string LoopbackServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackServer::Set(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::string LoopbackServer::LastUserAgent() const {
  std::lock_guard lock(mutex_);
  return userAgent_;
}

std::string LoopbackServer::LastPath() const {
  std::lock_guard lock(mutex_);
  size_t start = lastRequest_.find(' ') + 1;
  return start == 0 ? "" : lastRequest_.substr(start, lastRequest_.find(' ', start) - start);
}

std::string LoopbackServer::LastHeader(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return HeaderValue(lastRequest_, name);
}

void LoopbackServer::Serve() {
  while (WaitReadable(listener_, stop_)) {
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Answer(client);
    ::close(client);
  }
}

void LoopbackServer::Answer(int client) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (!WaitReadable(client, stop_)) return;
    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  ++requests_;
  size_t pathStart = request.find(' ') + 1;
  std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
  Reply reply{404, "not here", "", false};
  {
    std::lock_guard lock(mutex_);
    userAgent_ = HeaderValue(request, "User-Agent");
    lastRequest_ = request;
    if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
  }
  if (reply.hang) {
    // Holds the connection until the client gives up (or the test ends).
    while (WaitReadable(client, stop_) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
    }
    return;
  }
  std::string answer = "HTTP/1.1 " + std::to_string(reply.status) +
                       " Test\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
  if (!reply.location.empty()) answer += "Location: " + reply.location + "\r\n";
  answer += reply.headers;
  answer += "\r\n" + reply.body;
  for (size_t sent = 0; sent < answer.size();) {
    ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace kelvo::test
