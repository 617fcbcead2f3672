// A recursive search for files by wildcard, in the order a user reads
// paths: a folder's files by name, then its subfolders by name, each with
// its whole tree (depth first). Names compare as ReadsBefore does ("CD2"
// before "CD10").
//
// The search stays in the tree it is given. Links to folders are followed
// (a library may be spread over disks by links), but every real folder is
// searched once, a link to the folder that holds it or to any folder above
// it (a loop, "/") is not followed, and folders on the kernel's pseudo file
// systems (proc, sysfs, devtmpfs, cgroup, ...) are never entered.
#pragma once

#include <functional>
#include <string>

namespace kelvo {

struct FolderSearchEvents {
  // Runs for every entry examined; returning false ends the whole search
  // (the matching files of the folder listed so far are still reported).
  std::function<bool()> onEntry;
  // A file whose name matches the pattern, with its full path.
  std::function<void(const std::string& path)> onFile;
};

// Searches root and every folder below it. The pattern's "*" and "?" are
// the usual wildcards; letter case is ignored. Folders that cannot be listed
// are passed over. Returns false when onEntry ended the search.
bool SearchFolderTree(const std::string& root, const std::string& pattern, const FolderSearchEvents& events);

}  // namespace kelvo
