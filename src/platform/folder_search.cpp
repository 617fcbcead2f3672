#include "platform/folder_search.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/paths.h"
#include "platform/pseudo_file_systems.h"
#include "platform/reading_order.h"
#include "platform/unique_fd.h"

namespace kelvo {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

using FolderId = std::pair<dev_t, ino_t>;

FolderId IdOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// The real folders above an open folder, where ".." leads, up to the root.
std::vector<FolderId> RealAncestors(int folderFd) {
  std::vector<FolderId> ancestors;
  struct stat st {};
  if (::fstat(folderFd, &st) != 0) return ancestors;
  FolderId last = IdOf(st);
  UniqueFd current;
  for (int fd = folderFd;; fd = current.Get()) {
    UniqueFd parent(::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent || ::fstat(parent.Get(), &st) != 0 || IdOf(st) == last) break;
    last = IdOf(st);
    ancestors.push_back(last);
    current = std::move(parent);
  }
  return ancestors;
}

struct Subfolder {
  std::string name;
  bool linked;
};

class Search {
 public:
  Search(const std::string& pattern, const FolderSearchEvents& events) : pattern_(pattern), events_(events) {}

  bool Root(const std::string& root) {
    UniqueFd folder = UniqueFd::Open(root, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    if (!folder || pseudo_.Hold(folder.Get())) return true;
    ancestors_ = RealAncestors(folder.Get());
    return Folder(root, std::move(folder));
  }

 private:
  // Lists the open folder, then searches its subfolders. False when the
  // search was ended.
  bool Folder(const std::string& path, UniqueFd folder) {
    struct stat st {};
    if (::fstat(folder.Get(), &st) != 0) return true;
    const FolderId id = IdOf(st);
    visited_.insert(id);
    ancestors_.push_back(id);
    std::vector<Subfolder> subfolders;
    const bool listed = List(path, std::move(folder), subfolders);
    if (listed) {
      std::sort(subfolders.begin(), subfolders.end(),
                [](const Subfolder& a, const Subfolder& b) { return ReadsBefore(a.name, b.name); });
    }
    bool going = listed;
    for (size_t i = 0; going && i < subfolders.size(); ++i) going = Enter(path, subfolders[i]);
    ancestors_.pop_back();
    return going;
  }

  // Reports the folder's matching files in order and gathers its
  // subfolders. False when the search was ended; the files listed until
  // then are still reported.
  bool List(const std::string& path, UniqueFd folder, std::vector<Subfolder>& subfolders) {
    UniqueDir dir(::fdopendir(folder.Get()));
    if (!dir) return true;
    folder.Release();
    std::vector<std::string> files;
    bool going = true;
    while (const dirent* entry = ::readdir(dir.get())) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (events_.onEntry && !events_.onEntry()) {
        going = false;
        break;
      }
      if (entry->d_type == DT_DIR) {
        subfolders.push_back({std::move(name), false});
      } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        ClassifyOther(::dirfd(dir.get()), std::move(name), files, subfolders);
      } else if (Matches(name)) {
        files.push_back(std::move(name));
      }
    }
    dir.reset();
    std::sort(files.begin(), files.end(), ReadsBefore);
    for (const std::string& name : files) {
      if (events_.onFile) events_.onFile(JoinPath(path, name));
    }
    return going;
  }

  // An entry whose kind the listing did not tell, or a link: a folder, a
  // link to one, or a file (a dangling link counts as a file).
  void ClassifyOther(int dirFd, std::string name, std::vector<std::string>& files,
                     std::vector<Subfolder>& subfolders) const {
    struct stat st {};
    const bool link = ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    if (::fstatat(dirFd, name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) {
      subfolders.push_back({std::move(name), link});
    } else if (Matches(name)) {
      files.push_back(std::move(name));
    }
  }

  bool Matches(const std::string& name) const { return ::fnmatch(pattern_.c_str(), name.c_str(), FNM_CASEFOLD) == 0; }

  // Searches a subfolder unless the rules keep the search out of it.
  bool Enter(const std::string& parent, const Subfolder& subfolder) {
    const std::string path = JoinPath(parent, subfolder.name);
    // A plain folder is opened as one: a link put in its place meanwhile is
    // not followed.
    UniqueFd folder = UniqueFd::Open(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | (subfolder.linked ? 0 : O_NOFOLLOW));
    struct stat st {};
    if (!folder || ::fstat(folder.Get(), &st) != 0) return true;
    const FolderId id = IdOf(st);
    if (visited_.count(id) || IsAncestor(id) || pseudo_.Hold(folder.Get())) return true;
    const size_t depth = ancestors_.size();
    // Below a linked folder, the folders above its real place count as
    // ancestors too.
    if (subfolder.linked) {
      for (const FolderId& above : RealAncestors(folder.Get())) ancestors_.push_back(above);
    }
    const bool going = Folder(path, std::move(folder));
    ancestors_.resize(depth);
    return going;
  }

  bool IsAncestor(const FolderId& id) const {
    return std::find(ancestors_.begin(), ancestors_.end(), id) != ancestors_.end();
  }

  const std::string& pattern_;
  const FolderSearchEvents& events_;
  PseudoFileSystems pseudo_;
  std::set<FolderId> visited_;
  // The folders being searched, from the root down, with the real folders
  // above each one that was reached through a link (and above the root).
  std::vector<FolderId> ancestors_;
};

}  // namespace

bool SearchFolderTree(const std::string& root, const std::string& pattern, const FolderSearchEvents& events) {
  return Search(pattern, events).Root(root);
}

}  // namespace kelvo
