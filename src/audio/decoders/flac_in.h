// The FLAC input: decodes a FLAC file into interleaved little-endian PCM with
// libFLAC's stream decoder, which it binds at run time. The decoder reads
// the file through the engine's file stream; every decoded frame is
// converted into one frame buffer, and ReadData hands out slices of it.
//
// Besides libFLAC's own checks, a run fails with a message when the file is
// not FLAC, holds a sample width other than 8, 16, 24 or 32 bits, has a
// damaged frame, or holds more or less audio than its header announces.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "audio/au_exception.h"
#include "audio/au_file_in.h"
#include "audio/au_file_stream.h"
#include "audio/decoders/flac_library.h"
#include "audio/tag_containers.h"

namespace kelvo {

class TFLACIn : public TAuFileIn {
 public:
  TFLACIn() = default;
  ~TFLACIn() override;

  // Turns the decoder's MD5 checking on at the next open; its verdict is
  // not used.
  bool CheckMD5Signature() const { return FCheckMD5Signature; }
  void SetCheckMD5Signature(bool value) { FCheckMD5Signature = value; }

  // The file's Vorbis comments, read at every open.
  const TVorbisTags& VorbisTags() const { return FVorbisTags; }

 protected:
  void OpenSource() override;
  void CloseSource() override;
  // Hands out the rest of the current frame, decoding the next one when it
  // is used up; at most one frame a call.
  void DoReadData(const uint8_t*& Buffer, uint32_t& Bytes) override;
  // Moves the decoder to the sample frame itself: the next data starts
  // exactly there.
  bool DoSeek(int64_t& sampleNum) override;

 private:
  struct TDecoderDeleter {
    FlacLibrary flac;
    void operator()(FLAC__StreamDecoder* decoder) const;
  };

  // The steps of OpenSource after the library is bound.
  void Open();
  void ReadMetadata();
  void CheckFormat() const;
  // Decodes the next frame into the buffer; false at the end of the stream.
  // Raises when the stream holds more or less audio than its header
  // announces.
  bool DecodeFrame();
  // Steps the decoder until a new frame is in the buffer; false at the end
  // of the stream.
  bool NextFrame();
  // At the last sample the header announces: raises when a frame follows.
  void CheckNothingFollows();
  // Decodes to the end of the stream: the sample frame after the last one,
  // none when a stop or damage came first.
  std::optional<uint64_t> CountTheRest();
  // The stream holds found sample frames (none: more than announced) where
  // the header announces another count.
  EAuException LengthError(std::optional<uint64_t> found) const;
  // Frees the decoder, the frame buffer and the stream the source opened.
  void Release();
  TStream* Input() const;
  std::string FileLabel() const;

  // libFLAC's callbacks; the client data is the source. No exception may
  // unwind through libFLAC.
  static FLAC__StreamDecoderReadStatus ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                    void* client) noexcept;
  static FLAC__StreamDecoderSeekStatus SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                    void* client) noexcept;
  static FLAC__StreamDecoderTellStatus TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                    void* client) noexcept;
  static FLAC__StreamDecoderLengthStatus LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                        void* client) noexcept;
  static FLAC__bool EofCallback(const FLAC__StreamDecoder*, void* client) noexcept;
  static FLAC__StreamDecoderWriteStatus WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                      const FLAC__int32* const buffer[], void* client) noexcept;
  static void MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client) noexcept;
  static void ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* client) noexcept;

  void TakeStreamInfo(const FLAC__StreamMetadata_StreamInfo& info);
  void TakeVorbisComments(const FLAC__StreamMetadata_VorbisComment& comments);
  bool TakeFrame(const FLAC__Frame& frame, const FLAC__int32* const buffer[]);

  FlacLibrary flac_;
  std::atomic<bool> FCheckMD5Signature{false};
  TVorbisTags FVorbisTags;
  // The stream the source opened itself (none when one was assigned).
  std::unique_ptr<TAuFileStream> ownStream_;
  // Declared after the stream, so it goes first.
  std::unique_ptr<FLAC__StreamDecoder, TDecoderDeleter> FDecoder;

  // Worker-thread state, also touched by the callbacks.
  bool LastMetadataSeen = false;
  bool streamInfoSeen_ = false;
  std::vector<uint8_t> FrameBuffer;
  uint32_t LastBlockSize = 0;
  uint32_t FrameBytes = 0;
  // Frames decoded since the open, and the sample frame after the last one.
  uint64_t framesDecoded_ = 0;
  uint64_t decodedEnd_ = 0;
  uint64_t totalSamples_ = 0;
  // A seek left the frame that holds its target in the buffer.
  bool soughtFrame_ = false;
  // Frames are counted, the buffer is left as it is.
  bool countOnly_ = false;
};

}  // namespace kelvo
