#include "platform/folder_search.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/paths.h"

namespace kelvo {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

using FolderId = std::pair<dev_t, ino_t>;

class Search {
 public:
  Search(const std::string& pattern, const FolderSearchEvents& events) : pattern_(pattern), events_(events) {}

  // False when the search was ended.
  bool Folder(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
    if (!visited_.insert({st.st_dev, st.st_ino}).second) return true;
    UniqueDir dir(::opendir(folder.c_str()));
    if (!dir) return true;
    std::vector<std::string> subfolders;
    while (const dirent* entry = ::readdir(dir.get())) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (events_.onEntry && !events_.onEntry()) return false;
      std::string path = JoinPath(folder, name);
      if (IsFolder(*entry, path)) {
        subfolders.push_back(std::move(path));
      } else if (::fnmatch(pattern_.c_str(), name.c_str(), FNM_CASEFOLD) == 0 && events_.onFile) {
        events_.onFile(path);
      }
    }
    dir.reset();
    for (const auto& subfolder : subfolders) {
      if (!Folder(subfolder)) return false;
    }
    return true;
  }

 private:
  static bool IsFolder(const dirent& entry, const std::string& path) {
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    return FolderExists(path);
  }

  const std::string& pattern_;
  const FolderSearchEvents& events_;
  std::set<FolderId> visited_;
};

}  // namespace

bool SearchFolderTree(const std::string& root, const std::string& pattern, const FolderSearchEvents& events) {
  return Search(pattern, events).Folder(root);
}

}  // namespace kelvo
