// The engine's file stream: a file opened or created by name with a mode
// word that tells access and sharing.
//
// Mode kFileCreate creates a new file for reading and writing without
// sharing. It never writes into an existing entry: only a file this process
// created under the name earlier (platform/own_files.h) is removed first;
// anything else there fails the creation. Any other mode opens an existing
// regular file: the low two bits are the access (0 read, 1 write, 2 read and
// write), bits 4 to 7 the sharing granted to other openers (0 or 1 none, 2
// read, 3 write, 4 read and write). A FIFO, a device or a folder is refused
// without blocking; a link is followed for reading only. Sharing is kept
// with advisory locks (flock), so it binds every opener that uses this class
// or locks the same way.
#pragma once

#include <cstdint>
#include <string>

#include "audio/stream.h"
#include "platform/unique_fd.h"

namespace kelvo {

inline constexpr uint16_t kFileCreate = 0xFFFF;
inline constexpr uint16_t kFileReadWriteExclusive = 0x12;
inline constexpr uint16_t kFileReadDenyWrite = 0x20;

class TAuFileStream : public TStream {
 public:
  // Raises EAuException: the system's text when the file cannot be created,
  // "Cannot open file <name>" when an existing file cannot be opened.
  TAuFileStream(const std::string& fileName, uint16_t mode);

  int64_t Read(void* buffer, size_t count) noexcept override;
  int64_t Write(const void* buffer, size_t count) noexcept override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) noexcept override;
  int64_t Size() noexcept override;

  int Handle() const { return fd_.Get(); }
  const std::string& FileName() const { return fileName_; }

 private:
  void Create();
  // Removes the file an earlier creation under the name left, unless
  // another opener holds it (EBUSY).
  void RemoveOwnEarlierFile();
  void OpenExisting(uint16_t mode);

  std::string fileName_;
  UniqueFd fd_;
};

}  // namespace kelvo
