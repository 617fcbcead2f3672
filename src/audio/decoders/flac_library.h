// libFLAC's stream decoder, bound at run time (the program is not linked
// with it; its header gives the types only).
#pragma once

#include <FLAC/stream_decoder.h>

namespace kelvo {

// The functions the FLAC input calls.
struct FlacLibrary {
  decltype(&FLAC__stream_decoder_new) stream_decoder_new = nullptr;
  decltype(&FLAC__stream_decoder_set_md5_checking) stream_decoder_set_md5_checking = nullptr;
  decltype(&FLAC__stream_decoder_set_metadata_respond_all) stream_decoder_set_metadata_respond_all = nullptr;
  decltype(&FLAC__stream_decoder_init_stream) stream_decoder_init_stream = nullptr;
  decltype(&FLAC__stream_decoder_process_single) stream_decoder_process_single = nullptr;
  decltype(&FLAC__stream_decoder_get_state) stream_decoder_get_state = nullptr;
  decltype(&FLAC__stream_decoder_seek_absolute) stream_decoder_seek_absolute = nullptr;
  decltype(&FLAC__stream_decoder_reset) stream_decoder_reset = nullptr;
  decltype(&FLAC__stream_decoder_finish) stream_decoder_finish = nullptr;
  decltype(&FLAC__stream_decoder_delete) stream_decoder_delete = nullptr;
};

// Binds libFLAC unless it is bound already, and returns its functions.
// Raises EAuException "libFLAC.so.12 library could not be loaded." while no
// libFLAC can be loaded, and names the function a library file lacks.
FlacLibrary BindLibFlac();

}  // namespace kelvo
