// A sink that writes a named file; the base of the WAV writer.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "audio/au_streamed_output.h"

namespace kelvo {

enum class TFileOutputMode { foRewrite, foAppend };

class TAuFileOut : public TAuStreamedOutput {
 public:
  // Takes the name; nothing else.
  void SetFileName(const std::string& fileName);
  std::string FileName() const;
  // The name the writer opens (a UTF-8 byte string here).
  std::string WideFileName() const { return FileName(); }

  // A plain file sink only rewrites; the WAV writer also appends.
  virtual void SetFileMode(TFileOutputMode) { FFileMode = TFileOutputMode::foRewrite; }
  TFileOutputMode FileMode() const { return FFileMode; }

 protected:
  std::atomic<TFileOutputMode> FFileMode{TFileOutputMode::foRewrite};

 private:
  mutable std::mutex fileNameLock_;
  std::string fileName_;
};

}  // namespace kelvo
