// File systems that hold nobody's files: the kernel's views of processes,
// devices and its own state (proc, sysfs, devtmpfs, cgroup, debugfs, ...).
// A folder search never enters them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <set>

namespace kelvo {

class PseudoFileSystems {
 public:
  // Whether the open folder lies on one of them.
  bool Hold(int folderFd);

 private:
  // devtmpfs reports itself as tmpfs: the mount table tells them apart.
  bool OnDevtmpfs(dev_t device);

  std::optional<std::set<dev_t>> devtmpfs_;
};

}  // namespace kelvo
