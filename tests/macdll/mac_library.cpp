/*
 * Binds libMACDll.so for the tests. Load opens the library with dlopen and resolves each export by
 * name into a MacLibrary table. Mac keeps that table in a function-local static. Decompressor
 * wraps one handle and reads through GetData, with ReadToEnd repeating GetData until nothing comes
 * back. Paths reach the library as UTF-16, converted from UTF-8 by Utf16. A missing library or
 * symbol throws from the first call to Mac.
 */
#include "mac_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace kelvo::test {
namespace {

template <typename Function>
void Resolve(void* library, const char* name, Function& function) {
  // dlsym gives null for a symbol that is not exported, and the check turns that into an exception
  // naming the symbol.
  function = reinterpret_cast<Function>(::dlsym(library, name));
  if (!function) throw std::runtime_error(std::string("libMACDll.so does not export ") + name);
}

MacLibrary Load() {
  // RTLD_NOW resolves all of the library's references at load time, so a broken dependency fails
  // here rather than in the middle of a test.
  void* library = ::dlopen(MacLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) throw std::runtime_error(std::string("cannot load libMACDll.so: ") + ::dlerror());
  MacLibrary mac;
  Resolve(library, MACDLL_SYMBOL_CREATE_W, mac.create);
  Resolve(library, MACDLL_SYMBOL_GET_DATA, mac.getData);
  Resolve(library, MACDLL_SYMBOL_SEEK, mac.seek);
  Resolve(library, MACDLL_SYMBOL_GET_INFO, mac.getInfo);
  Resolve(library, MACDLL_SYMBOL_DESTROY, mac.destroy);
  Resolve(library, MACDLL_SYMBOL_GET_ID3_TAG, mac.getId3Tag);
  return mac;
}

}  // namespace

std::string MacLibraryPath() { return std::string(KELVO_BIN_DIR) + "/" + MACDLL_LIBRARY_NAME; }

const MacLibrary& Mac() {
  // Initialised once on the first call, which C++ makes thread-safe; the library is never closed
  // with dlclose.
  static const MacLibrary mac = Load();
  return mac;
}

std::u16string Utf16(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    // The lead byte picks the length: below 0x80 one byte, below 0xe0 two, below 0xf0 three,
    // otherwise four; the input is expected to be well-formed UTF-8.
    int length = byte < 0x80 ? 1 : byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
    // The mask keeps the lead byte's payload bits: for length 2, 0x3f >> 1 = 0x1f gives five bits;
    // for length 4, 0x07 gives three.
    char32_t code = length == 1 ? byte : byte & (0x3f >> (length - 1));
    for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
    // Example: U+10437 minus 0x10000 is 0x437; its top ten bits (1) give 0xD801, and its low ten
    // (0x037) give 0xDC37.
    if (code >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xd800 + ((code - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xdc00 + ((code - 0x10000) & 0x3ff)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += static_cast<size_t>(length);
  }
  return out;
}

Decompressor::Decompressor(const std::string& path) : Decompressor(Utf16(path)) {}

// create writes its code through the pointer to error_; if create never writes it, error_ keeps
// its starting value.
Decompressor::Decompressor(const std::u16string& path) { handle_ = Mac().create(path.c_str(), &error_); }

// This also runs when create failed, and then it passes a null handle.
Decompressor::~Decompressor() { Mac().destroy(handle_); }

std::string Decompressor::GetData(int32_t blocks, int32_t* result) {
  int32_t align = Info(MAC_INFO_BLOCK_ALIGN);
  // The buffer is sized for every block asked at the handle's block align, then shrunk to what was
  // delivered.
  std::string buffer(static_cast<size_t>(blocks) * static_cast<size_t>(align), '\0');
  int32_t retrieved = -1;
  int32_t code = Mac().getData(handle_, buffer.data(), blocks, &retrieved);
  if (result) *result = code;
  // Counts outside 0 to blocks throw, so a bad report fails the test instead of resizing past the
  // data.
  if (retrieved < 0 || retrieved > blocks) throw std::runtime_error("GetData retrieved " + std::to_string(retrieved));
  buffer.resize(static_cast<size_t>(retrieved) * static_cast<size_t>(align));
  return buffer;
}

std::string Decompressor::ReadToEnd(int32_t* result) {
  // The program asks for 2048 blocks of 16-bit stereo; odd sizes and single
  // blocks cross frame edges at every offset.
  static constexpr int32_t kRequests[] = {2048, 1, 777, 100000, 4095};
  std::string pcm;
  int32_t lastError = 0;
  // Only an empty chunk ends the loop; an error alone does not, so data delivered along with an
  // error is kept, and the loop stops once a call returns nothing.
  for (size_t call = 0;; ++call) {
    int32_t code = 0;
    std::string chunk = GetData(kRequests[call % std::size(kRequests)], &code);
    if (code != 0) lastError = code;
    if (chunk.empty()) break;
    pcm += chunk;
  }
  if (result) *result = lastError;
  return pcm;
}

}  // namespace kelvo::test
