/*
 * Binds the Monkey's Audio decoder library through one LibraryBinding for the whole process, and
 * wraps one decompressor handle so that data, seek and info calls go to the bound functions with
 * that handle. BindMacDll gets the functions, raising EAuException when they cannot be bound, and
 * each TAPEDecompress keeps its own copy of the struct it is given.
 */
#include "audio/decoders/ape_decompress.h"

#include "audio/decoders/decoder_library.h"
#include "audio/decoders/library_names.h"
#include "audio/decoders/mac_error_text.h"

namespace kelvo {

namespace {

LibraryBinding<MacLibrary>& MacDll() {
  using M = MacLibrary;
  // A function-local static, so it is created on the first call and only once, even when calls
  // overlap; the binding is never freed, and with requireAll a file that lacks any of the six
  // functions is not bound.
  static auto* library = new LibraryBinding<M>(kMacLibraryNames,
                                               {{MACDLL_SYMBOL_CREATE_W, &M::CreateW},
                                                {MACDLL_SYMBOL_GET_DATA, &M::GetData},
                                                {MACDLL_SYMBOL_SEEK, &M::Seek},
                                                {MACDLL_SYMBOL_GET_INFO, &M::GetInfo},
                                                {MACDLL_SYMBOL_DESTROY, &M::Destroy},
                                                {MACDLL_SYMBOL_GET_ID3_TAG, &M::GetID3Tag}},
                                               true);
  return *library;
}

}  // namespace

EAPEException::EAPEException(int32_t code) : std::runtime_error("MACDll error: " + MACErrorText(code)) {}

MacLibrary BindMacDll() { return MacDll().LoadOrRaise(); }

TAPEDecompress::TAPEDecompress(const MacLibrary& library, std::u16string fileName)
    : library_(library), SourceFileName(std::move(fileName)) {
  // The library returns the handle and the error code separately; any nonzero code counts as
  // failure, even when a handle came back.
  FHandle = library_.CreateW(SourceFileName.c_str(), &FErrorCode);
  if (FErrorCode != 0) {
    // The destructor does not run for an object that failed to be made.
    if (FHandle) library_.Destroy(FHandle);
    throw EAPEException(FErrorCode);
  }
}

TAPEDecompress::~TAPEDecompress() {
  if (FHandle) library_.Destroy(FHandle);
}

int32_t TAPEDecompress::GetData(char* buffer, int32_t blocks, int32_t* retrieved) {
  return library_.GetData(FHandle, buffer, blocks, retrieved);
}

int32_t TAPEDecompress::GetInfo(int32_t item, int32_t param1, int32_t param2) {
  return library_.GetInfo(FHandle, item, param1, param2);
}

int32_t TAPEDecompress::Seek(int32_t block) { return library_.Seek(FHandle, block); }

}  // namespace kelvo
