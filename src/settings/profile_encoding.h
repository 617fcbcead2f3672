// How a settings file's text is stored on disk. Windows programs write their
// settings files as 8-bit text (UTF-8 or a legacy code page, read as they
// are), as UTF-8 behind a byte-order mark, or as UTF-16 behind its mark; a
// file is read in any of them and written back in the one it came in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

enum class ProfileEncoding { kEightBit, kUtf8Bom, kUtf16Le, kUtf16Be };

// The encoding the file's first bytes announce (8-bit when none).
ProfileEncoding DetectProfileEncoding(std::string_view bytes);
// The length of the encoding's byte-order mark (0 for 8-bit).
std::size_t ByteOrderMarkSize(ProfileEncoding encoding);
// The encoding's byte-order mark.
std::string ByteOrderMark(ProfileEncoding encoding);

// One line of a file's body (after the mark) as bytes on disk: its text, and
// its end (CR, LF, CR LF or nothing for a last line without one). An odd
// byte at the end of a UTF-16 file belongs to the last line's text.
struct RawLine {
  std::string_view text, end;
};
std::vector<RawLine> SplitProfileLines(std::string_view body, ProfileEncoding encoding);

// Bytes on disk as the text the reader works on: UTF-16 becomes UTF-8 (a
// broken sequence becomes U+FFFD), the other encodings stay as they are.
std::string DecodeProfileText(std::string_view raw, ProfileEncoding encoding);
// Text as bytes on disk; nothing when UTF-16 cannot hold it (text that is
// not valid UTF-8).
std::optional<std::string> EncodeProfileText(std::string_view text, ProfileEncoding encoding);

}  // namespace kelvo
