/* libMACDll.so: a Monkey's Audio (.ape) decoder with a small C interface.
 *
 * The program loads the library at run time (dlopen) and looks the functions
 * up by their plain names (the MACDLL_SYMBOL_* strings below); the prototypes
 * and the pointer types are here for that binding.
 *
 * A decompressor handle belongs to one thread at a time; different handles
 * may be used on different threads at once. */
#ifndef KELVO_MACDLL_MAC_DLL_H
#define KELVO_MACDLL_MAC_DLL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

#if defined(MACDLL_BUILDING)
#define MACDLL_API __attribute__((visibility("default")))
#else
#define MACDLL_API
#endif

#define MACDLL_LIBRARY_NAME "libMACDll.so"

/* The error codes this library reports: the result of the functions and the
 * create function's error code out. 0 is success. */
enum {
  MAC_ERROR_SUCCESS = 0,
  MAC_ERROR_IO_READ = 1000,            /* reading the file failed */
  MAC_ERROR_INVALID_INPUT_FILE = 1002, /* cannot be opened, or a damaged header */
  MAC_ERROR_UNSUPPORTED_BIT_DEPTH = 1005,
  MAC_ERROR_UNSUPPORTED_SAMPLE_RATE = 1006,
  MAC_ERROR_UNSUPPORTED_CHANNEL_COUNT = 1007,
  MAC_ERROR_INPUT_FILE_TOO_SMALL = 1008, /* shorter than its header says */
  MAC_ERROR_DECOMPRESSING_FRAME = 1010,  /* damaged audio data */
  MAC_ERROR_INVALID_FUNCTION_PARAMETER = 1012,
  MAC_ERROR_UNSUPPORTED_FILE_TYPE = 1013, /* not a Monkey's Audio file, or a version the decoder lacks */
  MAC_ERROR_INSUFFICIENT_MEMORY = 2000
};

/* Info items of c_APEDecompress_GetInfo (both parameters 0). */
enum {
  MAC_INFO_FILE_VERSION = 1000,      /* format version, e.g. 3990 */
  MAC_INFO_COMPRESSION_LEVEL = 1001, /* 1000 (fast) to 5000 (insane) */
  MAC_INFO_SAMPLE_RATE = 1003,       /* samples per second */
  MAC_INFO_BITS_PER_SAMPLE = 1004,   /* 8, 16, 24 or 32 */
  MAC_INFO_BYTES_PER_SAMPLE = 1005,
  MAC_INFO_CHANNELS = 1006,
  MAC_INFO_BLOCK_ALIGN = 1007,   /* bytes of one block (one sample frame) */
  MAC_INFO_PCM_BYTES = 1014,     /* bytes GetData delivers in all; -1 above 2^31-1 */
  MAC_INFO_CURRENT_BLOCK = 2000, /* the block the next GetData starts at */
  MAC_INFO_TOTAL_BLOCKS = 2002,
  MAC_INFO_LENGTH_MS = 2003 /* length in milliseconds, rounded down */
};

typedef struct MacDecompressor* APE_DECOMPRESS_HANDLE;

/* An ID3v1 tag as stored in the last 128 bytes of a file ("TAG" first; an
 * ID3v1.1 track number is the last comment byte after a zero byte). */
typedef struct MacId3v1Tag {
  char header[3];
  char title[30];
  char artist[30];
  char album[30];
  char year[4];
  char comment[30];
  unsigned char genre;
} MacId3v1Tag;

/* Opens a .ape file by its NUL-terminated UTF-16 name. Returns a handle and
 * sets *error to 0, or returns NULL and sets *error to the error code. */
MACDLL_API APE_DECOMPRESS_HANDLE c_APEDecompress_CreateW(const char16_t* fileName, int32_t* error);

/* Decodes up to `blocks` blocks into `buffer` (room for blocks x block align
 * bytes) as interleaved little-endian PCM in the file's own format: 8-bit
 * unsigned, 16, 24 or 32-bit signed. *retrieved is the number of blocks
 * written, 0 at the end of the data. Returns 0, or an error code for damaged
 * or missing data (then *retrieved counts the good blocks before it, and
 * every later call returns the same code with 0 blocks until a seek). */
MACDLL_API int32_t c_APEDecompress_GetData(APE_DECOMPRESS_HANDLE handle, char* buffer, int32_t blocks,
                                           int32_t* retrieved);

/* Makes the next GetData start at the given block (0 to the total block
 * count). Returns 0 or an error code. */
MACDLL_API int32_t c_APEDecompress_Seek(APE_DECOMPRESS_HANDLE handle, int32_t block);

/* The value of an info item (MAC_INFO_*); 0 for an unknown item or no handle. */
MACDLL_API int32_t c_APEDecompress_GetInfo(APE_DECOMPRESS_HANDLE handle, int32_t item, int32_t param1, int32_t param2);

/* Releases the handle; NULL is ignored. */
MACDLL_API void c_APEDecompress_Destroy(APE_DECOMPRESS_HANDLE handle);

/* Reads the ID3v1 tag at the end of the file named in 8-bit (UTF-8) form.
 * Returns 0 and fills *tag when the file ends with one; -1 when it does not;
 * an error code when the file cannot be read. */
MACDLL_API int32_t GetID3Tag(const char* fileName, MacId3v1Tag* tag);

#define MACDLL_SYMBOL_CREATE_W "c_APEDecompress_CreateW"
#define MACDLL_SYMBOL_GET_DATA "c_APEDecompress_GetData"
#define MACDLL_SYMBOL_SEEK "c_APEDecompress_Seek"
#define MACDLL_SYMBOL_GET_INFO "c_APEDecompress_GetInfo"
#define MACDLL_SYMBOL_DESTROY "c_APEDecompress_Destroy"
#define MACDLL_SYMBOL_GET_ID3_TAG "GetID3Tag"

typedef APE_DECOMPRESS_HANDLE (*MacCreateWFunc)(const char16_t*, int32_t*);
typedef int32_t (*MacGetDataFunc)(APE_DECOMPRESS_HANDLE, char*, int32_t, int32_t*);
typedef int32_t (*MacSeekFunc)(APE_DECOMPRESS_HANDLE, int32_t);
typedef int32_t (*MacGetInfoFunc)(APE_DECOMPRESS_HANDLE, int32_t, int32_t, int32_t);
typedef void (*MacDestroyFunc)(APE_DECOMPRESS_HANDLE);
typedef int32_t (*MacGetId3TagFunc)(const char*, MacId3v1Tag*);

#ifdef __cplusplus
}
#endif

#endif
