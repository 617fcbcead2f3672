/*
 * Binds libFLAC's stream decoder functions at run time by their exported symbol names. The result
 * is a FlacLibrary table of function pointers, which BindLibFlac hands back by value.
 */
#include "audio/decoders/flac_library.h"

#include "audio/decoders/decoder_library.h"
#include "audio/decoders/library_names.h"

namespace kelvo {

namespace {

LibraryBinding<FlacLibrary>& LibFlac() {
  using F = FlacLibrary;
  // Built on the first call and never deleted, so it is never destroyed during static destruction.
  // Each entry pairs an exported symbol with the table member it fills, and kFlacLibraryNames
  // gives the files to try.
  static auto* library = new LibraryBinding<F>(
      kFlacLibraryNames,
      {{"FLAC__stream_decoder_new", &F::stream_decoder_new},
       {"FLAC__stream_decoder_set_md5_checking", &F::stream_decoder_set_md5_checking},
       {"FLAC__stream_decoder_set_metadata_respond_all", &F::stream_decoder_set_metadata_respond_all},
       {"FLAC__stream_decoder_init_stream", &F::stream_decoder_init_stream},
       {"FLAC__stream_decoder_process_single", &F::stream_decoder_process_single},
       {"FLAC__stream_decoder_get_state", &F::stream_decoder_get_state},
       {"FLAC__stream_decoder_seek_absolute", &F::stream_decoder_seek_absolute},
       {"FLAC__stream_decoder_reset", &F::stream_decoder_reset},
       {"FLAC__stream_decoder_finish", &F::stream_decoder_finish},
       {"FLAC__stream_decoder_delete", &F::stream_decoder_delete}},
      true);
  return *library;
}

}  // namespace

FlacLibrary BindLibFlac() { return LibFlac().LoadOrRaise(); }

}  // namespace kelvo
