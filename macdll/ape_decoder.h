// One Monkey's Audio file decoded with FFmpeg into the file's own PCM, block
// by block (a block is one sample frame), with seeking by block.
#pragma once

#include <cstdint>
#include <string>

#include "ffmpeg_handles.h"
#include "ffmpeg_io.h"
#include "pcm_packer.h"
#include "platform/unique_fd.h"

namespace macdll {

class ApeDecoder {
 public:
  ApeDecoder();
  ApeDecoder(const ApeDecoder&) = delete;
  ApeDecoder& operator=(const ApeDecoder&) = delete;

  // Opens the file (UTF-8 name); 0 or an error code. Called once.
  int32_t Open(const std::string& path);

  // Writes up to `blocks` blocks to out; retrieved is the number written, 0
  // at the end. 0, or the error code that ended the data early (it stays
  // until the next Seek).
  int32_t Read(uint8_t* out, int32_t blocks, int32_t& retrieved);

  // The next Read starts at block (0 to the total); 0 or an error code.
  int32_t Seek(int64_t block);

  // The value of an info item (MAC_INFO_*); 0 for an unknown one.
  int32_t Info(int32_t item) const;

 private:
  int32_t OpenFile(const std::string& path);
  int32_t OpenDemuxer();
  int32_t OpenCodec();
  // Moves on to the next decoded frame.
  int32_t NextFrame();
  // Hands the decoder the next packet of the file (or the end of it).
  int32_t FeedDecoder();
  // The code for an FFmpeg error: a read error when reading the file failed.
  int32_t ErrorOf(int avError, int32_t otherwise) const;

  // Declared in the order they are needed: each is released before the ones
  // it reads from.
  kelvo::UniqueFd file_;
  FileIoState ioState_;
  IoContextPtr io_;
  FormatContextPtr format_;
  CodecContextPtr codec_;
  PacketPtr packet_;
  FramePtr frame_;

  int stream_ = -1;
  PcmLayout layout_;
  int sampleRate_ = 0;
  int fileVersion_ = 0;
  int compressionLevel_ = 0;
  int64_t totalBlocks_ = 0;
  int64_t position_ = 0;    // the block the next Read starts at
  int64_t frameStart_ = 0;  // the block number of frame_'s first block
  int32_t error_ = 0;
};

}  // namespace macdll
