// libMACDll.so as the program binds it: loaded with dlopen from the build's
// output folder, its functions looked up by their plain names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mac_dll.h"

namespace kelvo::test {

struct MacLibrary {
  MacCreateWFunc create = nullptr;
  MacGetDataFunc getData = nullptr;
  MacSeekFunc seek = nullptr;
  MacGetInfoFunc getInfo = nullptr;
  MacDestroyFunc destroy = nullptr;
  MacGetId3TagFunc getId3Tag = nullptr;
};

// The path of the library in the build.
std::string MacLibraryPath();

// The library, loaded once per test program and never unloaded; throws when
// it or one of its functions is missing.
const MacLibrary& Mac();

// The UTF-16 form of a UTF-8 string.
std::u16string Utf16(const std::string& utf8);

// One decompressor handle, destroyed with the object.
class Decompressor {
 public:
  // Creates the decompressor for the UTF-8 file name; error() tells how.
  explicit Decompressor(const std::string& path);
  explicit Decompressor(const std::u16string& path);
  ~Decompressor();
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  APE_DECOMPRESS_HANDLE Handle() const { return handle_; }
  int32_t Error() const { return error_; }
  int32_t Info(int32_t item) const { return Mac().getInfo(handle_, item, 0, 0); }

  // One GetData call of up to `blocks` blocks: the bytes delivered, and the
  // function's result in *result.
  std::string GetData(int32_t blocks, int32_t* result = nullptr);

  // GetData calls with changing request sizes until 0 blocks come back: all
  // the bytes, and in *result the last non-zero result (0 when none).
  std::string ReadToEnd(int32_t* result = nullptr);

 private:
  APE_DECOMPRESS_HANDLE handle_ = nullptr;
  int32_t error_ = -12345;
};

}  // namespace kelvo::test
