/*
 * Converts settings-file bytes to and from the text that IniFile works on. DetectProfileEncoding
 * picks the form from the leading byte-order mark. SplitProfileLines cuts the body after the mark
 * into lines, stepping by one byte or one two-byte unit. DecodeProfileText turns each line's
 * UTF-16 into UTF-8, and EncodeProfileText does the reverse for lines being written. 8-bit and
 * marked UTF-8 text pass through both ways unchanged; the encoding value sets the byte order of
 * UTF-16.
 */
#include "settings/profile_encoding.h"

#include "platform/sheet_text.h"

namespace kelvo {

namespace {

// Replaces unpaired surrogates and a trailing odd byte when decoding UTF-16.
constexpr char32_t kReplacement = 0xFFFD;

bool IsUtf16(ProfileEncoding encoding) {
  return encoding == ProfileEncoding::kUtf16Le || encoding == ProfileEncoding::kUtf16Be;
}

// The code unit at byte offset at of a UTF-16 text.
char16_t UnitAt(std::string_view bytes, std::size_t at, ProfileEncoding encoding) {
  // Two bytes must exist at at; every caller checks at + 2 against the size first.
  auto first = static_cast<unsigned char>(bytes[at]);
  auto second = static_cast<unsigned char>(bytes[at + 1]);
  return encoding == ProfileEncoding::kUtf16Le ? static_cast<char16_t>(first | (second << 8))
                                               : static_cast<char16_t>((first << 8) | second);
}

void AppendUnit(std::string& out, char16_t unit, ProfileEncoding encoding) {
  // Little-endian puts the low byte first, so U+00E9 becomes E9 00, and big-endian gives 00 E9.
  auto high = static_cast<char>(unit >> 8);
  auto low = static_cast<char>(unit & 0xFF);
  if (encoding == ProfileEncoding::kUtf16Le) {
    out += low;
    out += high;
  } else {
    out += high;
    out += low;
  }
}

// Standard UTF-8 lengths: one byte below 0x80, two below 0x800, three below 0x10000, else four;
// U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The code point of the valid UTF-8 sequence at text[i], which moves past it.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  // The lead byte gives the number of continuation bytes, and 0x3F >> more keeps its payload bits:
  // for C3 A9, c starts as 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9. Continuation bytes are
  // not checked, so the text must be valid UTF-8.
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t c = lead & (0x3F >> more);
  for (; more > 0; --more) c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return c;
}

}  // namespace

ProfileEncoding DetectProfileEncoding(std::string_view bytes) {
  // Without one of these marks, the bytes are 8-bit text, UTF-8 without a mark included.
  if (bytes.starts_with("\xEF\xBB\xBF")) return ProfileEncoding::kUtf8Bom;
  if (bytes.starts_with("\xFF\xFE")) return ProfileEncoding::kUtf16Le;
  if (bytes.starts_with("\xFE\xFF")) return ProfileEncoding::kUtf16Be;
  return ProfileEncoding::kEightBit;
}

std::string ByteOrderMark(ProfileEncoding encoding) {
  switch (encoding) {
    case ProfileEncoding::kUtf8Bom:
      return "\xEF\xBB\xBF";
    case ProfileEncoding::kUtf16Le:
      return "\xFF\xFE";
    case ProfileEncoding::kUtf16Be:
      return "\xFE\xFF";
    case ProfileEncoding::kEightBit:
      break;
  }
  // 8-bit text has no mark, so FileBytes starts with nothing and ByteOrderMarkSize is 0.
  return "";
}

std::size_t ByteOrderMarkSize(ProfileEncoding encoding) { return ByteOrderMark(encoding).size(); }

std::vector<RawLine> SplitProfileLines(std::string_view body, ProfileEncoding encoding) {
  // Line ends are only looked for at unit boundaries, so in UTF-16 LE the bytes 0A 01 form U+010A
  // and are not taken for a newline.
  const std::size_t unit = IsUtf16(encoding) ? 2 : 1;
  auto charAt = [&](std::size_t at) -> char16_t {
    return unit == 2 ? UnitAt(body, at, encoding) : static_cast<char16_t>(static_cast<unsigned char>(body[at]));
  };
  std::vector<RawLine> lines;
  std::size_t start = 0;
  std::size_t at = 0;
  // Only whole units are read; an odd byte at the end of a UTF-16 body stays behind and joins the
  // last line's text below.
  while (at + unit <= body.size()) {
    char16_t c = charAt(at);
    if (c != u'\r' && c != u'\n') {
      at += unit;
      continue;
    }
    std::size_t next = at + unit;
    // CR followed by LF is one end, while a lone CR or LF ends a line on its own: "a\r\r\nb" gives
    // "a" ending in CR, "" ending in CR LF, and "b" with no end.
    if (c == u'\r' && next + unit <= body.size() && charAt(next) == u'\n') next += unit;
    lines.push_back({body.substr(start, at - start), body.substr(at, next - at)});
    start = at = next;
  }
  // Text after the last end becomes a line with an empty end; a body that ends with a line end
  // adds no empty line, and an empty body gives no lines.
  if (start < body.size()) lines.push_back({body.substr(start), {}});
  return lines;
}

std::string DecodeProfileText(std::string_view raw, ProfileEncoding encoding) {
  if (!IsUtf16(encoding)) return std::string(raw);
  std::string out;
  std::size_t i = 0;
  for (; i + 2 <= raw.size(); i += 2) {
    char16_t c = UnitAt(raw, i, encoding);
    if (c >= 0xD800 && c < 0xDC00 && i + 4 <= raw.size()) {
      char16_t low = UnitAt(raw, i + 2, encoding);
      if (low >= 0xDC00 && low < 0xE000) {
        // A pair is combined, so D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A surrogate without its partner becomes U+FFFD, which does not encode back to the same
    // bytes; IniFile writes unchanged lines from their raw bytes for that reason.
    AppendUtf8(out, c >= 0xD800 && c < 0xE000 ? kReplacement : char32_t{c});
  }
  if (i < raw.size()) AppendUtf8(out, kReplacement);
  return out;
}

std::optional<std::string> EncodeProfileText(std::string_view text, ProfileEncoding encoding) {
  if (!IsUtf16(encoding)) return std::string(text);
  // Checked before NextCodePoint, which relies on valid sequences.
  if (!IsValidUtf8(text)) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = NextCodePoint(text, i);
    if (c >= 0x10000) {
      // The reverse of the pairing in DecodeProfileText: 0x1F600 becomes D83D DE00.
      AppendUnit(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), encoding);
      AppendUnit(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), encoding);
    } else {
      AppendUnit(out, static_cast<char16_t>(c), encoding);
    }
  }
  return out;
}

}  // namespace kelvo
