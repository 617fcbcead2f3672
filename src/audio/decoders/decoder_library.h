// A decoder library bound at run time: found through the library search,
// loaded with dlopen under LibraryLoadLock when one of its decoders first
// opens a file, tried again at every open while it cannot be loaded, and
// never unloaded once loaded. LibraryBinding fills a struct of the
// library's functions from one table of {name, &member} rows.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class DecoderLibrary {
 public:
  enum class TLoad { kLoaded, kNotFound, kFunctionMissing };

  // fileNames: the names to try, in order; messages name the first.
  // functions: the entry points to look up. With requireAll a file that
  // lacks one of them is not bound (FunctionMissing); otherwise its pointer
  // stays null.
  DecoderLibrary(std::span<const std::string_view> fileNames, std::vector<const char*> functions, bool requireAll);
  DecoderLibrary(const DecoderLibrary&) = delete;
  DecoderLibrary& operator=(const DecoderLibrary&) = delete;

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

// One row of a library's table: the function's exported name and the
// member of the functions struct that holds it.
template <typename Functions>
class EntryPoint {
 public:
  template <typename Function>
  EntryPoint(const char* name, Function Functions::*member)
      : name(name), take_([member](Functions& functions, void* entry) {
          // Stores the looked-up address as the function pointer it is.
          functions.*member = reinterpret_cast<Function>(entry);
        }) {}

  void Take(Functions& functions, void* entry) const { take_(functions, entry); }

  const char* name;

 private:
  std::function<void(Functions&, void*)> take_;
};

// A decoder library and the table through which it fills the struct of its
// functions.
template <typename Functions>
class LibraryBinding {
 public:
  LibraryBinding(std::span<const std::string_view> fileNames, std::initializer_list<EntryPoint<Functions>> table,
                 bool requireAll)
      : table_(table), library_(fileNames, Names(table), requireAll) {}

  // The functions, or EAuException as DecoderLibrary::LoadOrRaise raises.
  Functions LoadOrRaise() { return Fill(library_.LoadOrRaise()); }
  // False while the library cannot be bound; a function it lacks stays null
  // (without requireAll).
  bool Load(Functions& functions) {
    std::vector<void*> entries;
    std::string missing;
    if (library_.Load(entries, missing) != DecoderLibrary::TLoad::kLoaded) return false;
    functions = Fill(entries);
    return true;
  }

  std::string_view FileName() const { return library_.FileName(); }

 private:
  static std::vector<const char*> Names(std::initializer_list<EntryPoint<Functions>> table) {
    std::vector<const char*> names;
    for (const EntryPoint<Functions>& row : table) names.push_back(row.name);
    return names;
  }

  // entries holds one address per row, in the table's order.
  Functions Fill(const std::vector<void*>& entries) const {
    Functions functions;
    for (size_t i = 0; i < table_.size(); ++i) table_[i].Take(functions, entries[i]);
    return functions;
  }

  const std::vector<EntryPoint<Functions>> table_;
  DecoderLibrary library_;
};

}  // namespace kelvo
