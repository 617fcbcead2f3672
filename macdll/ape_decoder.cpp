#include "ape_decoder.h"

#include <algorithm>
#include <limits>
#include <mutex>

extern "C" {
#include <libavutil/intreadwrite.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include "ape_signature.h"
#include "ffmpeg_errors.h"
#include "file_access.h"
#include "mac_dll.h"

namespace macdll {
namespace {

// FFmpeg writes its diagnostics to stderr; the library reports through its
// error codes only.
void SilenceFfmpegLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// An info value; -1 when it does not fit the 32-bit result.
int32_t ClampToInt32(int64_t value) {
  return value > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(value);
}

int32_t ClampedProduct(int64_t a, int64_t b) {
  int64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? -1 : ClampToInt32(product);
}

bool IsSupportedWidth(int bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

ApeDecoder::ApeDecoder() = default;

int32_t ApeDecoder::Open(const std::string& path) {
  SilenceFfmpegLog();
  if (int32_t error = OpenFile(path)) return error;
  if (int32_t error = OpenDemuxer()) return error;
  return OpenCodec();
}

int32_t ApeDecoder::OpenFile(const std::string& path) {
  if (int32_t error = OpenRegularFile(path, file_)) return error;
  if (!HasApeSignature(file_.Get())) return MAC_ERROR_UNSUPPORTED_FILE_TYPE;
  ioState_.fd = file_.Get();
  io_ = MakeFileIoContext(ioState_);
  return io_ ? MAC_ERROR_SUCCESS : MAC_ERROR_INSUFFICIENT_MEMORY;
}

int32_t ApeDecoder::OpenDemuxer() {
  const AVInputFormat* ape = av_find_input_format("ape");
  if (!ape) return MAC_ERROR_UNSUPPORTED_FILE_TYPE;
  AVFormatContext* context = avformat_alloc_context();
  if (!context) return MAC_ERROR_INSUFFICIENT_MEMORY;
  context->pb = io_.get();
  // On failure avformat_open_input frees the context itself.
  if (int result = avformat_open_input(&context, "", ape, nullptr); result < 0) {
    // A header that runs into the end of the file was cut short.
    if (io_->eof_reached && !ioState_.error) return MAC_ERROR_INPUT_FILE_TOO_SMALL;
    return ErrorOf(result, MAC_ERROR_INVALID_INPUT_FILE);
  }
  format_.reset(context);

  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    if (format_->streams[i]->codecpar->codec_id == AV_CODEC_ID_APE) stream_ = static_cast<int>(i);
  }
  if (stream_ < 0) return MAC_ERROR_INVALID_INPUT_FILE;
  AVStream& stream = *format_->streams[stream_];
  const AVCodecParameters& parameters = *stream.codecpar;
  sampleRate_ = parameters.sample_rate;
  layout_.channels = parameters.ch_layout.nb_channels;
  layout_.bits = parameters.bits_per_coded_sample;
  totalBlocks_ = stream.duration;
  if (sampleRate_ <= 0) return MAC_ERROR_UNSUPPORTED_SAMPLE_RATE;
  if (layout_.channels <= 0) return MAC_ERROR_UNSUPPORTED_CHANNEL_COUNT;
  if (!IsSupportedWidth(layout_.bits)) return MAC_ERROR_UNSUPPORTED_BIT_DEPTH;
  // Positions are counted in blocks: one time base unit is one block.
  if (totalBlocks_ < 0 || stream.time_base.num != 1 || stream.time_base.den != sampleRate_)
    return MAC_ERROR_INVALID_INPUT_FILE;
  if (parameters.extradata_size >= 4) {
    fileVersion_ = AV_RL16(parameters.extradata);
    compressionLevel_ = AV_RL16(parameters.extradata + 2);
  }

  // A file cut short is told at once rather than when its data runs out.
  int entries = avformat_index_get_entries_count(&stream);
  int64_t size = FileSize(file_.Get());
  if (entries > 0 && size >= 0 && avformat_index_get_entry(&stream, entries - 1)->pos >= size)
    return MAC_ERROR_INPUT_FILE_TOO_SMALL;
  return MAC_ERROR_SUCCESS;
}

int32_t ApeDecoder::OpenCodec() {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_APE);
  if (!codec) return MAC_ERROR_UNSUPPORTED_FILE_TYPE;
  codec_.reset(avcodec_alloc_context3(codec));
  packet_.reset(av_packet_alloc());
  frame_.reset(av_frame_alloc());
  if (!codec_ || !packet_ || !frame_) return MAC_ERROR_INSUFFICIENT_MEMORY;
  if (int result = avcodec_parameters_to_context(codec_.get(), format_->streams[stream_]->codecpar); result < 0)
    return ErrorOf(result, MAC_ERROR_INVALID_INPUT_FILE);
  // Every frame of the file carries a checksum. Decoded whole, a frame comes
  // out only after its checksum matched, so damaged data is never handed out.
  codec_->err_recognition = AV_EF_CRCCHECK | AV_EF_EXPLODE;
  av_opt_set(codec_->priv_data, "max_samples", "all", 0);  // without it (older FFmpeg) frames come in parts
  if (int result = avcodec_open2(codec_.get(), codec, nullptr); result < 0) {
    // The decoder refuses what it does not support: of the formats, that is
    // more than two channels, and 32 bits in older FFmpeg releases.
    if (layout_.channels > 2) return MAC_ERROR_UNSUPPORTED_CHANNEL_COUNT;
    if (layout_.bits == 32) return MAC_ERROR_UNSUPPORTED_BIT_DEPTH;
    return ErrorOf(result, MAC_ERROR_UNSUPPORTED_FILE_TYPE);
  }
  layout_.format = codec_->sample_fmt;
  return CanPack(layout_.format, layout_.bits) ? MAC_ERROR_SUCCESS : MAC_ERROR_UNSUPPORTED_BIT_DEPTH;
}

int32_t ApeDecoder::Read(uint8_t* out, int32_t blocks, int32_t& retrieved) {
  retrieved = 0;
  if (blocks < 0) return MAC_ERROR_INVALID_FUNCTION_PARAMETER;
  int align = layout_.BlockAlign();
  while (!error_ && retrieved < blocks && position_ < totalBlocks_) {
    int64_t frameEnd = frameStart_ + frame_->nb_samples;
    if (position_ >= frameEnd) {
      error_ = NextFrame();
      continue;
    }
    // After a seek the first frame is entered part-way.
    int64_t count = std::min({int64_t{blocks - retrieved}, frameEnd - position_, totalBlocks_ - position_});
    PackBlocks(*frame_, layout_, static_cast<int>(position_ - frameStart_), static_cast<int>(count),
               out + static_cast<size_t>(retrieved) * static_cast<size_t>(align));
    retrieved += static_cast<int32_t>(count);
    position_ += count;
  }
  return error_;
}

int32_t ApeDecoder::NextFrame() {
  frameStart_ += frame_->nb_samples;
  av_frame_unref(frame_.get());
  for (;;) {
    int result = avcodec_receive_frame(codec_.get(), frame_.get());
    if (result == 0) {
      if (frame_->format != layout_.format || frame_->ch_layout.nb_channels != layout_.channels)
        return MAC_ERROR_DECOMPRESSING_FRAME;
      if (frame_->nb_samples > 0) return MAC_ERROR_SUCCESS;
      av_frame_unref(frame_.get());
      continue;
    }
    // The data ended before the block count of the header.
    if (result == AVERROR_EOF) return MAC_ERROR_INPUT_FILE_TOO_SMALL;
    if (result != AVERROR(EAGAIN)) return ErrorOf(result, MAC_ERROR_DECOMPRESSING_FRAME);
    if (int32_t error = FeedDecoder()) return error;
  }
}

int32_t ApeDecoder::FeedDecoder() {
  int result = av_read_frame(format_.get(), packet_.get());
  if (result == AVERROR_EOF) {
    result = avcodec_send_packet(codec_.get(), nullptr);  // drain what the decoder holds
    return result < 0 && result != AVERROR_EOF ? ErrorOf(result, MAC_ERROR_DECOMPRESSING_FRAME) : 0;
  }
  if (result < 0) return ErrorOf(result, MAC_ERROR_DECOMPRESSING_FRAME);
  if (packet_->stream_index == stream_) result = avcodec_send_packet(codec_.get(), packet_.get());
  av_packet_unref(packet_.get());
  return result < 0 ? ErrorOf(result, MAC_ERROR_DECOMPRESSING_FRAME) : 0;
}

int32_t ApeDecoder::ErrorOf(int avError, int32_t otherwise) const {
  return ioState_.error ? MAC_ERROR_IO_READ : MacErrorOf(avError, otherwise);
}

int32_t ApeDecoder::Seek(int64_t block) {
  if (block < 0 || block > totalBlocks_) return MAC_ERROR_INVALID_FUNCTION_PARAMETER;
  ioState_.error = 0;
  // Decoding restarts at the frame that holds the block; Read skips the
  // blocks before it.
  AVStream* stream = format_->streams[stream_];
  int index = av_index_search_timestamp(stream, block, AVSEEK_FLAG_BACKWARD);
  if (index < 0) return MAC_ERROR_INVALID_INPUT_FILE;
  int64_t start = avformat_index_get_entry(stream, index)->timestamp;
  if (int result = av_seek_frame(format_.get(), stream_, start, AVSEEK_FLAG_BACKWARD); result < 0)
    return ErrorOf(result, MAC_ERROR_IO_READ);
  avcodec_flush_buffers(codec_.get());
  av_frame_unref(frame_.get());
  frameStart_ = start;
  position_ = block;
  error_ = MAC_ERROR_SUCCESS;
  return MAC_ERROR_SUCCESS;
}

int32_t ApeDecoder::Info(int32_t item) const {
  int64_t align = layout_.BlockAlign();
  switch (item) {
    case MAC_INFO_FILE_VERSION:
      return fileVersion_;
    case MAC_INFO_COMPRESSION_LEVEL:
      return compressionLevel_;
    case MAC_INFO_SAMPLE_RATE:
      return sampleRate_;
    case MAC_INFO_BITS_PER_SAMPLE:
      return layout_.bits;
    case MAC_INFO_BYTES_PER_SAMPLE:
      return layout_.bits / 8;
    case MAC_INFO_CHANNELS:
      return layout_.channels;
    case MAC_INFO_BLOCK_ALIGN:
      return static_cast<int32_t>(align);
    case MAC_INFO_PCM_BYTES:
      return ClampedProduct(totalBlocks_, align);
    case MAC_INFO_CURRENT_BLOCK:
      return ClampToInt32(position_);
    case MAC_INFO_TOTAL_BLOCKS:
      return ClampToInt32(totalBlocks_);
    case MAC_INFO_LENGTH_MS:
      return totalBlocks_ / sampleRate_ > std::numeric_limits<int32_t>::max() / 1000
                 ? -1
                 : static_cast<int32_t>(totalBlocks_ * 1000 / sampleRate_);
    default:
      return 0;
  }
}

}  // namespace macdll
