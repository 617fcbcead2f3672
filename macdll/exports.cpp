// The functions the library exports. Each one keeps C++ exceptions from
// crossing into its C caller and reports them as error codes.
#include <memory>
#include <new>

#include "ape_decoder.h"
#include "id3v1_tag.h"
#include "mac_dll.h"
#include "utf16.h"

// The opaque handle the C API hands out; it owns one decoder, and c_APEDecompress_Destroy deletes
// it.
struct MacDecompressor {
  macdll::ApeDecoder decoder;
};

namespace {

// The call's result; an exception it throws becomes an error code.
template <typename Call>
int32_t CatchAsErrorCode(Call call) {
  // bad_alloc becomes the memory error; any other exception becomes a frame decoding error.
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return MAC_ERROR_INSUFFICIENT_MEMORY;
  } catch (...) {
    return MAC_ERROR_DECOMPRESSING_FRAME;
  }
}

}  // namespace

extern "C" {

APE_DECOMPRESS_HANDLE c_APEDecompress_CreateW(const char16_t* fileName, int32_t* error) {
  APE_DECOMPRESS_HANDLE result = nullptr;
  // The handle is released to the caller only after Open succeeds; on any earlier return the
  // unique_ptr deletes it and the caller gets nullptr.
  int32_t code = CatchAsErrorCode([&]() -> int32_t {
    if (!fileName) return MAC_ERROR_INVALID_FUNCTION_PARAMETER;
    std::optional<std::string> path = macdll::Utf16ToUtf8(fileName);
    if (!path || path->empty()) return MAC_ERROR_INVALID_INPUT_FILE;
    auto handle = std::make_unique<MacDecompressor>();
    if (int32_t openError = handle->decoder.Open(*path)) return openError;
    result = handle.release();
    return MAC_ERROR_SUCCESS;
  });
  // error may be null, in which case the code is dropped.
  if (error) *error = code;
  return result;
}

int32_t c_APEDecompress_GetData(APE_DECOMPRESS_HANDLE handle, char* buffer, int32_t blocks, int32_t* retrieved) {
  int32_t count = 0;
  int32_t code = CatchAsErrorCode([&]() -> int32_t {
    // A null buffer is accepted only when no blocks are asked for.
    if (!handle || (!buffer && blocks > 0)) return MAC_ERROR_INVALID_FUNCTION_PARAMETER;
    return handle->decoder.Read(reinterpret_cast<uint8_t*>(buffer), blocks, count);
  });
  // retrieved is set even when an error is returned, so it holds the blocks written before the
  // error.
  if (retrieved) *retrieved = count;
  return code;
}

int32_t c_APEDecompress_Seek(APE_DECOMPRESS_HANDLE handle, int32_t block) {
  return CatchAsErrorCode(
      [&]() -> int32_t { return handle ? handle->decoder.Seek(block) : MAC_ERROR_INVALID_FUNCTION_PARAMETER; });
}

// The two trailing arguments are ignored; a null handle gives 0, the same as an unknown item.
int32_t c_APEDecompress_GetInfo(APE_DECOMPRESS_HANDLE handle, int32_t item, int32_t, int32_t) {
  return handle ? handle->decoder.Info(item) : 0;
}

// Deleting null does nothing, so a null handle is accepted.
void c_APEDecompress_Destroy(APE_DECOMPRESS_HANDLE handle) { delete handle; }

int32_t GetID3Tag(const char* fileName, MacId3v1Tag* tag) {
  return CatchAsErrorCode([&]() -> int32_t {
    if (!fileName || !tag) return MAC_ERROR_INVALID_FUNCTION_PARAMETER;
    return macdll::ReadId3v1Tag(fileName, *tag);
  });
}

}  // extern "C"
