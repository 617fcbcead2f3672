// Text as lines: a line ends at CR, at LF or at CR LF; a last line without
// an ending is a line of its own. Bytes are kept as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

std::vector<std::string> SplitLines(std::string_view text);
// Every line followed by CR LF.
std::string JoinCrLf(const std::vector<std::string>& lines);
// The whole content of a file; throws std::system_error when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Creates or overwrites a file with the bytes; throws std::system_error.
void WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace kelvo
