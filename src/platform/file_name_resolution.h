// The file a CUE sheet's FILE line names, found as a sheet written on
// Windows means it: '\' between folders, letter case that differs from the
// names on disk. No dependencies: the batch and the verifier share it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// The path of the existing entry that the FILE name (UTF-8) of the sheet at
// sheetPath stands for. A name is relative to the sheet's folder unless it
// starts with '/'. Tried in turn:
//  1. the name as written;
//  2. the name with every '\' taken as a folder separator;
//  3. that name element by element, each element matched against its
//     folder's entries regardless of letter case (ASCII, Latin-1, Latin
//     Extended-A, Greek and Cyrillic letters): an element whose exact name
//     exists is taken as it is, otherwise only when exactly one entry
//     matches it;
//  4. for a name with folders (an absolute path of the machine the sheet
//     was written on, "C:\Rips\Album\disc.wav"), its last element alone in
//     the sheet's folder, matched as in step 3.
// The path is the sheet's folder ("." for a bare sheet name) joined with
// the name as found; nullopt when nothing matches. Only lstat(2) and
// readdir(3) are used: no file is opened, only folders are listed.
std::optional<std::string> ResolveSheetFileName(const std::string& sheetPath, std::string_view name);

// Whether two UTF-8 names are equal regardless of letter case, as step 3
// compares them. Bytes that are not UTF-8 must be equal as they are.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kelvo
