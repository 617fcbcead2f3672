/*
 * Runs a source's DoBeginRead, DoReadData and DoEndRead under the data lock. An exception from
 * beginning ends the stream and is raised again as EAuException.
 */
#include "audio/au_input.h"

#include <cstring>
#include <exception>
#include <string>

#include "audio/au_exception.h"
#include "platform/unhandled_exception.h"

namespace kelvo {

void TAuInput::BeginRead() {
  std::string error;
  {
    std::lock_guard lock(FDataLock);
    FEndOfStream = false;
    readCancelled_ = false;
    try {
      DoBeginRead();
      return;
    } catch (...) {
      FEndOfStream = true;
      error = ExceptionText(std::current_exception());
    }
  }
  // Raised only after the lock scope closes, so the data lock is not held while it propagates.
  throw EAuException(error);
}

void TAuInput::ReadData(const uint8_t*& Buffer, uint32_t& Bytes) {
  std::lock_guard lock(FDataLock);
  DoReadData(Buffer, Bytes);
}

uint32_t TAuInput::CopyData(void* Dest, uint32_t Count) {
  const uint8_t* buffer = nullptr;
  uint32_t bytes = Count;
  ReadData(buffer, bytes);
  // A null buffer means the end; the count is passed back as the source set it.
  if (!buffer) return bytes;
  if (bytes > 0) std::memcpy(Dest, buffer, bytes);
  return bytes;
}

void TAuInput::EndRead() {
  std::lock_guard lock(FDataLock);
  DoEndRead();
}

void TAuInput::AbortRead() {
  try {
    // Errors while ending are swallowed, so the busy flag is still cleared.
    EndRead();
  } catch (...) {
  }
  FBusy = false;
}

}  // namespace kelvo
