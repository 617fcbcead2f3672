/*
 * Keeps the output file name behind a mutex, so any thread may set or read it.
 */
#include "audio/au_file_out.h"

namespace kelvo {

void TAuFileOut::SetFileName(const std::string& fileName) {
  std::lock_guard lock(fileNameLock_);
  fileName_ = fileName;
}

std::string TAuFileOut::FileName() const {
  std::lock_guard lock(fileNameLock_);
  return fileName_;
}

}  // namespace kelvo
