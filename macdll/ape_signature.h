// Recognising a Monkey's Audio file by its signature.
#pragma once

namespace macdll {

// The file starts with "MAC ", possibly after ID3v2 tags; false also when it
// cannot be read.
bool HasApeSignature(int fd);

}  // namespace macdll
