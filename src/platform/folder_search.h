// A recursive search for files by wildcard, in the file system's order: a
// folder's entries as they are listed, then its subfolders one after the
// other in the order they were met, each with its whole tree (depth first).
#pragma once

#include <functional>
#include <string>

namespace kelvo {

struct FolderSearchEvents {
  // Runs for every entry examined; returning false ends the whole search.
  std::function<bool()> onEntry;
  // A file whose name matches the pattern, with its full path.
  std::function<void(const std::string& path)> onFile;
};

// Searches root and every folder below it. The pattern's "*" and "?" are
// the usual wildcards; letter case is ignored. Folders that cannot be listed
// are passed over; a folder reached again through a link is not searched
// twice. Returns false when onEntry ended the search.
bool SearchFolderTree(const std::string& root, const std::string& pattern, const FolderSearchEvents& events);

}  // namespace kelvo
