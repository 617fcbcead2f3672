#include "audio/decoders/flac_library.h"

#include <string>
#include <vector>

#include "audio/au_exception.h"
#include "audio/decoders/decoder_library.h"
#include "audio/decoders/library_names.h"

namespace kelvo {

namespace {

TDecoderLibrary& LibFlac() {
  static auto* library = new TDecoderLibrary(
      kFlacLibraryNames,
      {"FLAC__stream_decoder_new", "FLAC__stream_decoder_set_md5_checking",
       "FLAC__stream_decoder_set_metadata_respond_all", "FLAC__stream_decoder_init_stream",
       "FLAC__stream_decoder_process_single", "FLAC__stream_decoder_get_state", "FLAC__stream_decoder_seek_absolute",
       "FLAC__stream_decoder_reset", "FLAC__stream_decoder_finish", "FLAC__stream_decoder_delete"},
      true);
  return *library;
}

}  // namespace

TFlacLibrary BindLibFlac() {
  std::vector<void*> entries = LibFlac().LoadOrRaise();
  TFlacLibrary flac;
  TakeEntry(flac.stream_decoder_new, entries[0]);
  TakeEntry(flac.stream_decoder_set_md5_checking, entries[1]);
  TakeEntry(flac.stream_decoder_set_metadata_respond_all, entries[2]);
  TakeEntry(flac.stream_decoder_init_stream, entries[3]);
  TakeEntry(flac.stream_decoder_process_single, entries[4]);
  TakeEntry(flac.stream_decoder_get_state, entries[5]);
  TakeEntry(flac.stream_decoder_seek_absolute, entries[6]);
  TakeEntry(flac.stream_decoder_reset, entries[7]);
  TakeEntry(flac.stream_decoder_finish, entries[8]);
  TakeEntry(flac.stream_decoder_delete, entries[9]);
  return flac;
}

}  // namespace kelvo
