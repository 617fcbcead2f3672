#include "ape_signature.h"

#include <cstdint>
#include <cstring>

#include "file_access.h"

namespace macdll {
namespace {

constexpr int64_t kId3v2HeaderSize = 10;
constexpr uint8_t kId3v2FooterFlag = 0x10;

// The size of the ID3v2 tag at offset (header, body and footer), or 0 when
// there is none.
int64_t Id3v2SizeAt(int fd, int64_t offset) {
  uint8_t header[kId3v2HeaderSize];
  if (ReadAt(fd, offset, header, sizeof header) != kId3v2HeaderSize) return 0;
  if (std::memcmp(header, "ID3", 3) != 0 || header[3] == 0xff || header[4] == 0xff) return 0;
  int64_t body = 0;
  for (int i = 6; i < 10; ++i) {
    if (header[i] & 0x80) return 0;  // sizes are stored 7 bits per byte
    body = (body << 7) | header[i];
  }
  return kId3v2HeaderSize + body + ((header[5] & kId3v2FooterFlag) ? kId3v2HeaderSize : 0);
}

}  // namespace

bool HasApeSignature(int fd) {
  int64_t offset = 0;
  while (int64_t tag = Id3v2SizeAt(fd, offset)) offset += tag;
  char signature[4];
  return ReadAt(fd, offset, signature, sizeof signature) == 4 && std::memcmp(signature, "MAC ", 4) == 0;
}

}  // namespace macdll
