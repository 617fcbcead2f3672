// libMACDll.so, our Monkey's Audio decoder library, bound at run time from
// the program's folder; TAPEDecompress owns one decompressor handle of it,
// and EAPEException carries the text of one of its error codes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "mac_dll.h"

namespace kelvo {

// "MACDll error: " followed by MACErrorText of the code.
class EAPEException : public std::runtime_error {
 public:
  explicit EAPEException(int32_t code);
};

// The functions the Monkey's Audio input calls.
struct MacLibrary {
  MacCreateWFunc CreateW = nullptr;
  MacGetDataFunc GetData = nullptr;
  MacSeekFunc Seek = nullptr;
  MacGetInfoFunc GetInfo = nullptr;
  MacDestroyFunc Destroy = nullptr;
  MacGetId3TagFunc GetID3Tag = nullptr;
};

// Binds libMACDll.so unless it is bound already. Raises EAuException
// "libMACDll.so library could not be loaded." while it cannot be loaded,
// and names the function a library file lacks.
MacLibrary BindMacDll();

class TAPEDecompress {
 public:
  // Opens the file. Raises EAPEException when the library reports an error.
  TAPEDecompress(const MacLibrary& library, std::u16string fileName);
  ~TAPEDecompress();
  TAPEDecompress(const TAPEDecompress&) = delete;
  TAPEDecompress& operator=(const TAPEDecompress&) = delete;

  APE_DECOMPRESS_HANDLE Handle() const { return FHandle; }
  int32_t ErrorCode() const { return FErrorCode; }

  // Up to blocks sample frames into buffer; the library's result code.
  int32_t GetData(char* buffer, int32_t blocks, int32_t* retrieved);
  int32_t GetInfo(int32_t item, int32_t param1 = 0, int32_t param2 = 0);
  int32_t Seek(int32_t block);

  int32_t SampleRate() { return GetInfo(MAC_INFO_SAMPLE_RATE); }
  int32_t BitsPerSample() { return GetInfo(MAC_INFO_BITS_PER_SAMPLE); }
  int32_t Channels() { return GetInfo(MAC_INFO_CHANNELS); }
  // The PCM bytes GetData delivers in all; -1 when they do not fit.
  int32_t PcmBytes() { return GetInfo(MAC_INFO_PCM_BYTES); }
  int32_t LengthMs() { return GetInfo(MAC_INFO_LENGTH_MS); }

 private:
  MacLibrary library_;
  APE_DECOMPRESS_HANDLE FHandle = nullptr;
  // The library keeps a pointer to the name's characters.
  std::u16string SourceFileName;
  int32_t FErrorCode = 0;
};

}  // namespace kelvo
