// The unpacking step of an album: finds its images, writes the temporary
// sheet, and hands .wav images straight to the verification step or
// unpacks the packed ones, one after the other, into temporary WAV files
// (KelvoTMP.wav, or KelvoTMP01.wav, ... for one file per track).
#include "audio/decoders/wv_in.h"
#include "batch/album_job.h"
#include "batch/temp_cue.h"
#include "platform/paths.h"

namespace kelvo {

namespace {

// The log line and the reason of an image the row cannot use.
struct ImageFailure {
  const char* logLine;
  std::string reason;
};

ImageFailure FailureOf(const AlbumImages& album) {
  const AlbumImage& image = album.failed;
  std::string which = album.perTrack ? ": " + image.name : "";
  switch (album.problem) {
    case ImageProblem::kNotRegular:
      return {"Unpacker -> error unpacking. Not a regular file:", "the image is not a regular file" + which};
    case ImageProblem::kUnsupported:
      return {"Unpacker -> error unpacking. Unsupported image type:", "unsupported image type " + image.ext};
    case ImageProblem::kControlCharacter:
      return {"Unpacker -> error unpacking. Control character in the image's name:",
              "a FILE line of the CUE sheet holds a control character"};
    case ImageProblem::kNoImage:
      if (album.perTrack)
        return {"Unpacker -> error unpacking. One file named twice:", "the CUE sheet names one file twice"};
      [[fallthrough]];
    default:
      return {"Unpacker -> error unpacking. File not found:", "image not found" + which};
  }
}

// Why the decoder's image is no CD audio (16-bit stereo at 44100 Hz), naming
// the image; "" when it is.
std::string NotCdAudio(TAuFileIn& decoder, const std::string& name) {
  uint32_t bits = decoder.BitsPerSample(), channels = decoder.Channels(), rate = decoder.SampleRate();
  if (bits == 16 && channels == 2 && rate == 44100) return "";
  return name + " is not CD audio: " + std::to_string(bits) + "-bit, " + std::to_string(channels) + " channel" +
         (channels == 1 ? "" : "s") + ", " + std::to_string(rate) + " Hz (a CD image is 16-bit stereo at 44100 Hz)";
}

}  // namespace

void AlbumJob::Unpacker() {
  AlbumImages album;
  try {
    sheet_ = ReadCueSheetText(job_.sheet);
    album = CheckAlbumImages(job_.sheet, sheet_, ImageCheck::kRunning);
  } catch (const CueReadError&) {
    album.problem = ImageProblem::kNoImage;
    album.failed = {"", JoinPath(folder_, ""), ""};
  }
  result_.images = sheet_.FileNames();
  if (!album.Ok()) return EndOnImageProblem(album);
  // The sheet stands for the images of one file per track in the report's
  // first line and name. The name is the file's own, byte for byte, as
  // found on disk (not as the sheet writes it).
  imagePath_ = album.perTrack ? job_.sheet : album.images.front().path;
  reportName_ = "~" + ChangeExtension(FileNameOf(imagePath_), ".txt");
  if (!CollectRowImages(album)) return;
  tempCuePath_ = JoinPath(folder_, kTempCueName);
  if (!LockAlbumFolder() || !ClaimTempName(tempCuePath_) || !TakeTempNames()) return;
  std::vector<std::string> fileNames;
  for (const RowImage& image : images_) fileNames.push_back(image.Packed() ? FileNameOf(image.wavPath) : "");
  if (WriteTempCue(sheet_, folder_, fileNames, &log_) == TempCueResult::kUnreadable) {
    return EndRowAsFailed(StageColumn::kImage, "CreateTMPCUE -> error reading file:", job_.sheet,
                          "the CUE sheet cannot be read");
  }
  unpacking_ = 0;
  if (UnpackNextImage()) return;
  imageExt_ = album.perTrack ? ".wav" : images_.front().image.ext;
  SetCell(StageColumn::kUnpacking, WavImageText(imageExt_), Tone::kGood);
  KelvoTest();
}

void AlbumJob::EndOnImageProblem(const AlbumImages& album) {
  ImageFailure failure = FailureOf(album);
  EndRowAsFailed(StageColumn::kImage, failure.logLine, album.failed.path, failure.reason);
}

bool AlbumJob::CollectRowImages(const AlbumImages& album) {
  size_t packed = 0;
  for (const AlbumImage& image : album.images) {
    std::string wavPath = !image.Packed()  ? image.path
                          : album.perTrack ? JoinPath(folder_, TempWavName(++packed))
                                           : JoinPath(folder_, kTempWavName);
    images_.push_back({image, wavPath});
  }
  return true;
}

bool AlbumJob::TakeTempNames() {
  for (const RowImage& image : images_) {
    if (image.Packed() && !ClaimTempName(image.wavPath)) return false;
  }
  return true;
}

bool AlbumJob::UnpackNextImage() {
  while (unpacking_ < images_.size() && !images_[unpacking_].Packed()) ++unpacking_;
  if (unpacking_ == images_.size()) return false;
  StartUnpacking(images_[unpacking_++]);
  return true;
}

void AlbumJob::StartUnpacking(const RowImage& image) {
  unpackFailed_ = false;
  imageExt_ = image.image.ext;
  if (!pipeline_) {
    pipeline_ = run_.TakePipeline();
    std::weak_ptr<AlbumJob*> alive = alive_;
    auto handler = [alive](void (AlbumJob::*method)()) {
      return [alive, method](TComponent*) {
        auto album = alive.lock();
        if (album && *album) ((**album).*method)();
      };
    };
    TWaveOut& sink = pipeline_->Sink();
    sink.SetOnProgress(handler(&AlbumJob::WaveOutProgress));
    sink.SetOnDone(handler(&AlbumJob::WaveOutDone));
    sink.SetOnThreadException(handler(&AlbumJob::WaveOutThreadException));
  }
  try {
    TWaveOut& sink = pipeline_->Sink();
    TAuFileIn* decoder = pipeline_->DecoderFor(imageExt_);
    sink.SetInput(decoder);
    decoder->SetFileName(image.image.path);
    std::string notCd = NotCdAudio(*decoder, image.image.name);
    decoder->SetFileName(image.image.path);  // closes what the look at its format opened
    if (!notCd.empty()) {
      return EndRowAsFailed(StageColumn::kUnpacking, "Unpacker -> error unpacking. Not CD audio:", image.image.path,
                            notCd);
    }
    sink.SetFileName(image.wavPath);
    sink.SetWorkerPriority(run_.Settings().idle ? TThreadPriority::tpIdle : TThreadPriority::tpNormal);
    Log(kStampCloseBlank, "Unpacker -> begin unpacking");
    sink.Run();
    converting_ = true;
  } catch (const std::exception& e) {
    // The run did not start: the row ends as a failed conversion.
    Log(kStampClose, " Unpacker -> unpacking error:");
    LogLine("\"" + std::string(e.what()) + "\"");
    result_.reason = "unpacking failed: " + std::string(e.what());
    SetCell(StageColumn::kUnpacking, kError, Tone::kBad);
    DeleteTempFiles("Unpacker");
    StagesDone();
  }
}

void AlbumJob::WaveOutProgress() {
  int percent = RowUnpackPercent(pipeline_->Sink().Progress());
  StageCell& cell = result_.cells.unpacking;
  cell = {UnpackingText(imageExt_, percent), Tone::kPlain, percent};
  run_.Listener().CellChanged(job_.row, StageColumn::kUnpacking, cell);
  run_.Listener().RowProgress(job_.row, percent);
}

// The unpacking percentage over all of the row's packed images.
int AlbumJob::RowUnpackPercent(int percent) const {
  size_t packed = 0, done = 0;
  for (size_t i = 0; i < images_.size(); ++i) {
    if (!images_[i].Packed()) continue;
    ++packed;
    if (i + 1 < unpacking_) ++done;
  }
  if (packed <= 1 || percent < 0) return percent;
  return static_cast<int>((done * 100 + static_cast<size_t>(percent)) / packed);
}

void AlbumJob::WaveOutDone() {
  if (unpackFailed_) {
    // The failure handler has marked the row and removed the files: the row
    // ends here, without a verifier run, and the batch goes on.
    return StagesDone();
  }
  if (stopAfterRow_) {
    DeleteTempFiles("Unpacker");
    SetCell(StageColumn::kUnpacking, kStop, Tone::kBad);
    Log(kStampClose, " Unpacker -> canceled by user");
    return Cancel(true);
  }
  TWaveOut& sink = pipeline_->Sink();
  NoteLossyImage(sink.Input() == pipeline_->DecoderFor(".wv") ? images_[unpacking_ - 1].image.path : "");
  if (UnpackNextImage()) return;
  ReturnPipeline();
  SetCell(StageColumn::kUnpacking, UnpackedText(imageExt_), Tone::kGood);
  Log(kStampClose, " Unpacker -> unpacking done");
  KelvoTest();
}

// The pipeline is told to stop at once: its done event ends the row.
void AlbumJob::WaveOutThreadException() {
  unpackFailed_ = true;
  if (pipeline_->Sink().Busy()) pipeline_->Sink().Stop(true);
  std::string error = pipeline_->Sink().ErrorText();
  Log(kStampClose, " Unpacker -> unpacking error:");
  LogLine("\"" + error + "\"");
  result_.reason = "unpacking failed: " + error;
  SetCell(StageColumn::kUnpacking, kError, Tone::kBad);
  DeleteTempFiles("Unpacker");
}

// A hybrid WavPack image unpacked without its correction file can never
// match: the report and the process log say so.
void AlbumJob::NoteLossyImage(const std::string& imagePath) {
  auto* wavpack = dynamic_cast<const TWVIn*>(pipeline_->DecoderFor(".wv"));
  if (imagePath.empty() || !wavpack || !wavpack->LossyWithoutCorrection()) return;
  std::string note = "the hybrid WavPack image " + FileNameOf(imagePath) +
                     " was unpacked without its correction file " + FileNameOf(ChangeExtension(imagePath, ".wvc")) +
                     ": its audio is lossy and cannot match";
  notes_.push_back("Note ->> " + note);
  Log(kStampClose, " Unpacker -> " + note);
}

void AlbumJob::ReturnPipeline() {
  if (!pipeline_) return;
  TWaveOut& sink = pipeline_->Sink();
  if (sink.Busy()) sink.Stop(false);
  sink.SetOnProgress(nullptr);
  sink.SetOnDone(nullptr);
  sink.SetOnThreadException(nullptr);
  run_.GiveBackPipeline(std::exchange(pipeline_, nullptr));
}

}  // namespace kelvo
