#include "audio/stream.h"

#include <cerrno>
#include <system_error>

#include "audio/au_exception.h"

namespace kelvo {

namespace {

[[noreturn]] void RaiseSystemError(const char* fallback) {
  throw EAuException(errno != 0 ? std::generic_category().message(errno) : fallback);
}

}  // namespace

void TStream::SetPosition(int64_t position) {
  errno = 0;
  if (Seek(position, TSeekOrigin::soBeginning) != position) RaiseSystemError("Stream seek error");
}

void TStream::ReadBuffer(void* buffer, size_t count) {
  auto* bytes = static_cast<char*>(buffer);
  while (count > 0) {
    errno = 0;
    int64_t n = Read(bytes, count);
    if (n < 0) RaiseSystemError("Stream read error");
    if (n == 0) throw EAuException("Stream read error");
    bytes += n;
    count -= static_cast<size_t>(n);
  }
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  while (count > 0) {
    errno = 0;
    int64_t n = Write(bytes, count);
    if (n <= 0) RaiseSystemError("Stream write error");
    bytes += n;
    count -= static_cast<size_t>(n);
  }
}

}  // namespace kelvo
