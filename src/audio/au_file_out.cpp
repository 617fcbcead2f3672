#include "audio/au_file_out.h"

namespace kelvo {

void TAuFileOut::SetFileName(const std::string& FileName) {
  std::lock_guard lock(fileNameLock_);
  fileName_ = FileName;
}

std::string TAuFileOut::FileName() const {
  std::lock_guard lock(fileNameLock_);
  return fileName_;
}

}  // namespace kelvo
