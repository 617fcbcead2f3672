// Replacing a small file as a whole: the new content goes to a temporary
// file in the same folder, which is then renamed over the old one, so a
// crash or a full disk leaves either the old or the new file, never half of
// one.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// Creates or replaces the file with the bytes. An existing file keeps its
// permission bits, and a link is followed to the file it names; a new file
// gets 0666 less the process's umask. Throws std::system_error naming the
// path; the old file is then untouched.
void ReplaceFile(const std::string& path, std::string_view bytes);

// Makes the folder entries of the path's folder durable (after a rename).
// Failures are ignored: not every file system can sync a folder.
void SyncFolderOf(const std::string& path);

}  // namespace kelvo
