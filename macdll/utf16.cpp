/*
 * Converts a NUL-terminated UTF-16 string to UTF-8 one code point at a time. A surrogate pair is
 * joined into one code point, and a lone surrogate rejects the whole string. AppendUtf8 writes 1
 * to 4 bytes, chosen by the code point's range.
 */
#include "utf16.h"

namespace macdll {
namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

void AppendUtf8(char32_t code, std::string& out) {
  auto put = [&out](char32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xc0 | (code >> 6));
    put(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    put(0xe0 | (code >> 12));
    put(0x80 | ((code >> 6) & 0x3f));
    put(0x80 | (code & 0x3f));
  } else {
    put(0xf0 | (code >> 18));
    put(0x80 | ((code >> 12) & 0x3f));
    put(0x80 | ((code >> 6) & 0x3f));
    put(0x80 | (code & 0x3f));
  }
}

}  // namespace

std::optional<std::string> Utf16ToUtf8(const char16_t* text) {
  std::string out;
  for (const char16_t* p = text; *p; ++p) {
    char32_t code = *p;
    if (IsHighSurrogate(code)) {
      // p[1] may be the terminating NUL, which is not a low surrogate, so a high surrogate at the
      // end fails without reading past it.
      if (!IsLowSurrogate(p[1])) return std::nullopt;
      // Example: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xd800) << 10) + (static_cast<char32_t>(p[1]) - 0xdc00);
      ++p;
    } else if (IsLowSurrogate(code)) {
      return std::nullopt;
    }
    AppendUtf8(code, out);
  }
  return out;
}

}  // namespace macdll
