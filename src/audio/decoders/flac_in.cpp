#include "audio/decoders/flac_in.h"

#include <mutex>
#include <string>
#include <string_view>

#include "audio/au_exception.h"
#include "audio/decoders/flac_frame.h"
#include "platform/paths.h"

namespace kelvo {

namespace {

TFLACIn& Source(void* client) { return *static_cast<TFLACIn*>(client); }

bool IsSupportedWidth(uint32_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Sets the flag for its lifetime.
class CountingOnly {
 public:
  explicit CountingOnly(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~CountingOnly() { flag_ = was_; }
  CountingOnly(const CountingOnly&) = delete;
  CountingOnly& operator=(const CountingOnly&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

void TFLACIn::TDecoderDeleter::operator()(FLAC__StreamDecoder* decoder) const {
  flac.stream_decoder_finish(decoder);
  flac.stream_decoder_delete(decoder);
}

TFLACIn::~TFLACIn() { ShutDown(); }

TStream* TFLACIn::Input() const { return FStreamAssigned ? FStream : ownStream_.get(); }

std::string TFLACIn::FileLabel() const {
  std::string name = WideFileName();
  return FStreamAssigned || name.empty() ? std::string("the stream") : name;
}

void TFLACIn::OpenSource() {
  FlacLibrary flac = BindLibFlac();
  std::lock_guard lock(FOpenLock);
  if (FOpenCount != 0) return;
  // What a read that was aborted left open.
  Release();
  flac_ = flac;
  FOpenCount = 1;
  try {
    Open();
  } catch (...) {
    Release();
    FOpenCount = 0;
    throw;
  }
}

void TFLACIn::Open() {
  if (!FStreamAssigned) {
    std::string name = WideFileName();
    if (name.empty()) throw EAuException("File name is not assigned");
    ownStream_ = std::make_unique<TAuFileStream>(name, kFileReadDenyWrite);
  }
  FSourceValid = true;
  FLAC__StreamDecoder* decoder = flac_.stream_decoder_new();
  if (!decoder) throw EAuException("Failed to initialize the FLAC decoder.");
  FDecoder = std::unique_ptr<FLAC__StreamDecoder, TDecoderDeleter>(decoder, TDecoderDeleter{flac_});
  if (!flac_.stream_decoder_set_md5_checking(decoder, FCheckMD5Signature)) {
    throw EAuException("Internal error 113, please report to Vorlin developers");
  }
  flac_.stream_decoder_set_metadata_respond_all(decoder);
  if (flac_.stream_decoder_init_stream(decoder, ReadCallback, SeekCallback, TellCallback, LengthCallback, EofCallback,
                                       WriteCallback, MetadataCallback, ErrorCallback,
                                       this) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    throw EAuException("Failed to set up the FLAC decoder.");
  }
  ReadMetadata();
  CheckFormat();
}

void TFLACIn::ReadMetadata() {
  FVorbisTags.Clear();
  LastMetadataSeen = false;
  streamInfoSeen_ = false;
  framesDecoded_ = 0;
  decodedEnd_ = 0;
  totalSamples_ = 0;
  soughtFrame_ = false;
  countOnly_ = false;
  FChannels = 0;
  FBitsPerSample = 0;
  FSampleRate = 0;
  FSize = 0;
  FLAC__StreamDecoder* decoder = FDecoder.get();
  while (!LastMetadataSeen) {
    if (!flac_.stream_decoder_process_single(decoder)) {
      FSourceValid = false;
      return;
    }
    // A stream whose last block is never flagged: the decoder has left the
    // metadata (found audio, or the end) without it.
    FLAC__StreamDecoderState state = flac_.stream_decoder_get_state(decoder);
    if (!LastMetadataSeen && state != FLAC__STREAM_DECODER_SEARCH_FOR_METADATA &&
        state != FLAC__STREAM_DECODER_READ_METADATA) {
      FSourceValid = false;
      return;
    }
  }
}

void TFLACIn::CheckFormat() const {
  if (!FSourceValid || !streamInfoSeen_ || FChannels == 0 || FSampleRate == 0) {
    throw EAuException("Not a valid FLAC file: " + FileLabel());
  }
  if (!IsSupportedWidth(FBitsPerSample)) {
    throw EAuException("FLAC files of " + std::to_string(FBitsPerSample) +
                       " bits per sample are not supported (only 8, 16, 24 and 32 bits)");
  }
}

void TFLACIn::Release() {
  FDecoder.reset();
  FrameBuffer = {};
  FrameBytes = 0;
  LastBlockSize = 0;
  if (FStreamAssigned) {
    if (FStream) FStream->Seek(0, TSeekOrigin::soBeginning);
  }
  ownStream_.reset();
}

void TFLACIn::CloseSource() {
  std::lock_guard lock(FOpenLock);
  if (FOpenCount <= 0) return;
  Release();
  FOpenCount = 0;
}

void TFLACIn::DoReadData(const uint8_t*& Buffer, uint32_t& Bytes) {
  if (!FBusy) throw EAuException("The Stream is not opened");
  if (static_cast<uint32_t>(BufferHead) >= static_cast<uint32_t>(BufferTail)) {
    BufferHead = 0;
    BufferTail = 0;
    if (soughtFrame_) {
      // The frame a seek stopped at is the next data.
      soughtFrame_ = false;
    } else if (!DecodeFrame()) {
      Buffer = nullptr;
      Bytes = 0;
      return;
    }
    BufferTail = static_cast<int32_t>(FrameBytes);
  }
  const uint32_t frameSize = FFrameSize;
  Bytes -= Bytes % frameSize;
  const auto left = static_cast<uint32_t>(BufferTail - BufferHead);
  if (left < Bytes) Bytes = left;
  Buffer = FrameBuffer.data() + BufferHead;
  BufferHead += static_cast<int32_t>(Bytes);
  // The last sample the header announces goes out now, and the reader stops
  // at it: whatever follows must be looked at here.
  if (BufferHead >= BufferTail && totalSamples_ != 0 && decodedEnd_ == totalSamples_) CheckNothingFollows();
}

bool TFLACIn::DecodeFrame() {
  if (!NextFrame()) {
    if (framesDecoded_ == 0) {
      TStream* input = Input();
      if (input && input->Position() < input->Size()) throw EAuException("Sync lost or corrupt data");
    }
    if (totalSamples_ != 0 && decodedEnd_ < totalSamples_) throw LengthError(decodedEnd_);
    return false;
  }
  if (totalSamples_ != 0 && decodedEnd_ > totalSamples_) throw LengthError(CountTheRest());
  return true;
}

bool TFLACIn::NextFrame() {
  FLAC__StreamDecoder* decoder = FDecoder.get();
  const uint64_t before = framesDecoded_;
  for (;;) {
    const bool stepped = flac_.stream_decoder_process_single(decoder);
    // libFLAC reports damage through the error callback and goes on with
    // silence in place of the frame; the run must not pass for good.
    if (!FSourceValid) throw EAuException("Sync lost or corrupt data");
    if (framesDecoded_ != before) return true;
    const FLAC__StreamDecoderState state = flac_.stream_decoder_get_state(decoder);
    if (state == FLAC__STREAM_DECODER_END_OF_STREAM) return false;
    if (!stepped || state == FLAC__STREAM_DECODER_ABORTED || state > FLAC__STREAM_DECODER_END_OF_STREAM) {
      throw EAuException("Error reading FLAC file");
    }
    // A step that produced no frame (say, a skipped metadata block after a
    // reset): step on, the stream moves forward every time.
  }
}

void TFLACIn::CheckNothingFollows() {
  FLAC__StreamDecoder* decoder = FDecoder.get();
  const bool valid = FSourceValid;
  // The last frame is still being handed out: what follows is counted, not
  // converted into the buffer.
  CountingOnly counting(countOnly_);
  for (;;) {
    // Bytes after the audio that are no frame (a tag some programs append)
    // make libFLAC report lost sync; only a sound frame is more audio.
    FSourceValid = true;
    const uint64_t before = framesDecoded_;
    const bool stepped = flac_.stream_decoder_process_single(decoder);
    if (framesDecoded_ != before && FSourceValid) throw LengthError(CountTheRest());
    const FLAC__StreamDecoderState state = flac_.stream_decoder_get_state(decoder);
    if (!stepped || state >= FLAC__STREAM_DECODER_END_OF_STREAM) break;
  }
  FSourceValid = valid;
}

std::optional<uint64_t> TFLACIn::CountTheRest() {
  // The error names how much audio there is, so the rest is decoded; a
  // stop, or damage on the way, leaves it at "more".
  CountingOnly counting(countOnly_);
  try {
    while (!ReadCancelled() && NextFrame()) {
    }
  } catch (const EAuException&) {
    return std::nullopt;
  }
  if (ReadCancelled()) return std::nullopt;
  return decodedEnd_;
}

EAuException TFLACIn::LengthError(std::optional<uint64_t> found) const {
  const std::string announced = std::to_string(totalSamples_);
  if (!found) {
    return EAuException("The FLAC file holds more than the " + announced +
                        " samples its header announces: " + FileLabel());
  }
  return EAuException("The FLAC file holds " + std::to_string(*found) + " samples but its header announces " +
                      announced + ": " + FileLabel());
}

bool TFLACIn::DoSeek(int64_t& sampleNum) {
  FCheckMD5Signature = false;
  if (!FDecoder || sampleNum < 0) return false;
  FLAC__StreamDecoder* decoder = FDecoder.get();
  const uint64_t before = framesDecoded_;
  // Seeking skips and searches; what the decoder reports on the way is not
  // damage of the audio.
  const bool valid = FSourceValid;
  const bool sought = flac_.stream_decoder_seek_absolute(decoder, static_cast<FLAC__uint64>(sampleNum));
  if (!sought) flac_.stream_decoder_reset(decoder);
  FSourceValid = valid;
  // libFLAC hands the frame that holds the target over during the seek,
  // cut to begin at the target: that is the next data.
  soughtFrame_ = sought && framesDecoded_ != before;
  BufferHead = 0;
  BufferTail = 0;
  return sought;
}

// The callbacks run on the thread that called into libFLAC, inside that
// call; none lets an exception into libFLAC. The stream calls do not raise
// (TStream); what may raise is caught in place.

FLAC__StreamDecoderReadStatus TFLACIn::ReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                    void* client) noexcept {
  TStream* input = Source(client).Input();
  const int64_t position = input->Position();
  const int64_t size = input->Size();
  if (position < 0 || size < 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  if (position >= size) return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  const int64_t got = input->Read(buffer, *bytes);
  if (got < 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  *bytes = static_cast<size_t>(got);
  return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus TFLACIn::SeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                    void* client) noexcept {
  TFLACIn& source = Source(client);
  if (!source.FSeekable) return FLAC__STREAM_DECODER_SEEK_STATUS_UNSUPPORTED;
  TStream* input = source.Input();
  const int64_t size = input->Size();
  if (size < 0 || offset > static_cast<uint64_t>(size)) return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  const auto target = static_cast<int64_t>(offset);
  return input->Seek(target, TSeekOrigin::soBeginning) == target ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                                                 : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
}

FLAC__StreamDecoderTellStatus TFLACIn::TellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                    void* client) noexcept {
  const int64_t position = Source(client).Input()->Position();
  if (position < 0) return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
  *offset = static_cast<FLAC__uint64>(position);
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus TFLACIn::LengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                        void* client) noexcept {
  const int64_t size = Source(client).Input()->Size();
  if (size < 0) return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
  *length = static_cast<FLAC__uint64>(size);
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool TFLACIn::EofCallback(const FLAC__StreamDecoder*, void* client) noexcept {
  TStream* input = Source(client).Input();
  const int64_t position = input->Position();
  const int64_t size = input->Size();
  return position < 0 || size < 0 || position >= size;
}

FLAC__StreamDecoderWriteStatus TFLACIn::WriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                      const FLAC__int32* const buffer[], void* client) noexcept {
  try {
    return Source(client).TakeFrame(*frame, buffer) ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE
                                                    : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  } catch (...) {
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
}

void TFLACIn::MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                               void* client) noexcept {
  TFLACIn& source = Source(client);
  try {
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO) source.TakeStreamInfo(metadata->data.stream_info);
    if (metadata->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) source.TakeVorbisComments(metadata->data.vorbis_comment);
  } catch (...) {
    // The tags are not needed for decoding.
  }
  source.LastMetadataSeen = metadata->is_last;
}

void TFLACIn::ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* client) noexcept {
  Source(client).FSourceValid = false;
}

void TFLACIn::TakeStreamInfo(const FLAC__StreamMetadata_StreamInfo& info) {
  // A repeated stream information block (after a reset) must not change the
  // format in the middle of a run.
  if (streamInfoSeen_) return;
  streamInfoSeen_ = true;
  FSampleRate = info.sample_rate;
  FChannels = info.channels;
  FBitsPerSample = info.bits_per_sample;
  totalSamples_ = info.total_samples;
  // Without a total the size is unknown (-1), so that the WAV file's header
  // is set from what was decoded.
  FSize = info.total_samples == 0
              ? -1
              : static_cast<int64_t>(info.total_samples * (info.bits_per_sample / 8) * info.channels);
}

void TFLACIn::TakeVorbisComments(const FLAC__StreamMetadata_VorbisComment& comments) {
  static constexpr std::pair<std::string_view, std::string_view> kFields[] = {
      {"title", "Title"}, {"artist", "Artist"}, {"album", "Album"},
      {"date", "Date"},   {"genre", "Genre"},   {"tracknumber", "Track"}};
  for (const auto& [key, field] : kFields) {
    std::string value;
    for (uint32_t i = 0; i < comments.num_comments; ++i) {
      const FLAC__StreamMetadata_VorbisComment_Entry& entry = comments.comments[i];
      std::string_view text(reinterpret_cast<const char*>(entry.entry), entry.length);
      size_t equals = text.find('=');
      if (equals == std::string_view::npos || AsciiLower(text.substr(0, equals)) != key) continue;
      value = text.substr(equals + 1);
      break;
    }
    FVorbisTags.SetField(field, std::move(value));
  }
}

bool TFLACIn::TakeFrame(const FLAC__Frame& frame, const FLAC__int32* const buffer[]) {
  // The buffer is laid out from the stream information: a frame before it,
  // or one that disagrees with it, cannot be converted.
  if (!streamInfoSeen_ || frame.header.channels != FChannels || frame.header.bits_per_sample != FBitsPerSample ||
      !IsSupportedWidth(FBitsPerSample)) {
    return false;
  }
  if (countOnly_) {
    ++framesDecoded_;
    decodedEnd_ = frame.header.number.sample_number + frame.header.blocksize;
    return true;
  }
  const uint32_t bytesPerSample = FBitsPerSample / 8;
  LastBlockSize = frame.header.blocksize;
  FrameBytes = LastBlockSize * bytesPerSample * FChannels;
  if (FrameBytes > FrameBuffer.size()) {
    // Grows only; the old contents are not needed.
    FrameBuffer = {};
    FrameBuffer.resize(FrameBytes);
  }
  InterleaveFrame(buffer, FChannels, LastBlockSize, bytesPerSample, FrameBuffer.data());
  ++framesDecoded_;
  decodedEnd_ = frame.header.number.sample_number + LastBlockSize;
  return true;
}

}  // namespace kelvo
