// The local copies of the databases' answers: one file per disc below a
// cache folder. A copy is read only when it is a regular file (a FIFO never
// stalls the check), written whole through a temporary file of its own and
// a rename (a reader never sees half an answer, nothing is written through
// a link), and a copy that turned out unusable is removed when it is a
// plain file (anything else put there is left alone).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kelvo::arcue {

// An answer is at most a few hundred bytes per record.
inline constexpr size_t kMaxAnswerBytes = 1 << 20;

// The copy's bytes; nullopt when there is none that can be read.
std::optional<std::string> ReadCachedAnswer(const std::string& path);

// Stores the bytes at path, creating its folders. Returns an error text, or
// "" on success.
std::string StoreCachedAnswer(const std::string& path, const std::string& bytes);

// Removes the copy at path when it is a plain regular file.
void RemoveCachedAnswer(const std::string& path);

}  // namespace kelvo::arcue
