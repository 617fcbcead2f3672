#include "platform/pseudo_file_systems.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace kelvo {

namespace {

// Magic numbers the kernel's headers do not all name.
constexpr long kConfigfsMagic = 0x62656570;
constexpr long kFusectlMagic = 0x65735543;
constexpr long kMqueueMagic = 0x19800202;

constexpr long kPseudoMagics[] = {
    PROC_SUPER_MAGIC,     SYSFS_MAGIC,          CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,  DEBUGFS_MAGIC,
    TRACEFS_MAGIC,        SECURITYFS_MAGIC,     kConfigfsMagic,     DEVPTS_SUPER_MAGIC,   BPF_FS_MAGIC,
    PSTOREFS_MAGIC,       EFIVARFS_MAGIC,       kFusectlMagic,      BINFMTFS_MAGIC,       SELINUX_MAGIC,
    SMACK_MAGIC,          NSFS_MAGIC,           kMqueueMagic,       RDTGROUP_SUPER_MAGIC, USBDEVICE_SUPER_MAGIC,
    OPENPROM_SUPER_MAGIC, BINDERFS_SUPER_MAGIC, AAFS_MAGIC};

// The devices of the devtmpfs mounts in /proc/self/mountinfo, whose lines
// read "id parent major:minor root mount-point options [tags] - type ...".
std::set<dev_t> DevtmpfsDevices() {
  std::set<dev_t> devices;
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    const size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream fields(line.substr(0, dash));
    std::string id, parent, device;
    fields >> id >> parent >> device;
    std::istringstream rest(line.substr(dash + 3));
    std::string type;
    rest >> type;
    unsigned major = 0, minor = 0;
    if (type == "devtmpfs" && std::sscanf(device.c_str(), "%u:%u", &major, &minor) == 2) {
      devices.insert(makedev(major, minor));
    }
  }
  return devices;
}

}  // namespace

bool PseudoFileSystems::Hold(int folderFd) {
  struct statfs fs {};
  if (::fstatfs(folderFd, &fs) != 0) return false;
  for (long magic : kPseudoMagics) {
    if (fs.f_type == magic) return true;
  }
  if (fs.f_type != TMPFS_MAGIC && fs.f_type != static_cast<long>(RAMFS_MAGIC)) return false;
  struct stat st {};
  return ::fstat(folderFd, &st) == 0 && OnDevtmpfs(st.st_dev);
}

bool PseudoFileSystems::OnDevtmpfs(dev_t device) {
  if (!devtmpfs_) devtmpfs_ = DevtmpfsDevices();
  return devtmpfs_->count(device) > 0;
}

}  // namespace kelvo
