// A decoder library bound at run time: found through the library search,
// loaded with dlopen under LibraryLoadLock when one of its decoders first
// opens a file, tried again at every open while it cannot be loaded, and
// never unloaded once loaded.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class TDecoderLibrary {
 public:
  enum class TLoad { Loaded, NotFound, FunctionMissing };

  // fileNames: the names to try, in order; messages name the first.
  // functions: the entry points to look up. With requireAll a file that
  // lacks one of them is not bound (FunctionMissing); otherwise its pointer
  // stays null.
  TDecoderLibrary(std::span<const std::string_view> fileNames, std::initializer_list<const char*> functions,
                  bool requireAll);
  TDecoderLibrary(const TDecoderLibrary&) = delete;
  TDecoderLibrary& operator=(const TDecoderLibrary&) = delete;

  // Binds the library unless it is bound already. Loaded: entries holds one
  // pointer per function, in their order. FunctionMissing: missing names
  // the first function the library lacks.
  TLoad Load(std::vector<void*>& entries, std::string& missing);
  // Load for the decoders whose library must have every function: the
  // entries, or EAuException "<file> library could not be loaded." or
  // "Function "<name>" not found in <file> library!".
  std::vector<void*> LoadOrRaise();

  // The name that messages give the library.
  std::string_view FileName() const { return fileNames_.front(); }

 private:
  // Loads one file and looks up the functions; false when it cannot be
  // bound.
  bool Bind(const std::string& path, std::string& missing);

  std::span<const std::string_view> fileNames_;
  std::vector<const char*> functions_;
  bool requireAll_;
  // Guarded by LibraryLoadLock.
  bool loaded_ = false;
  uint64_t generation_ = 0;
  std::vector<void*> entries_;
};

// Stores a looked-up entry point as the function pointer it is.
template <typename Function>
void TakeEntry(Function& function, void* entry) {
  function = reinterpret_cast<Function>(entry);
}

}  // namespace kelvo
