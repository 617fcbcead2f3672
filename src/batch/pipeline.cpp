/*
 * Builds the batch's three decoders and the pipeline that owns them beside one WAV writer. Each
 * factory passes its decoder through Prepared, the FLAC one after switching off its MD5 check, and
 * DecoderFor maps an extension to one owned decoder.
 */
#include "batch/pipeline.h"

#include "audio/decoders/flac_in.h"
#include "audio/decoders/mac_in.h"
#include "audio/decoders/wv_in.h"

namespace kelvo {

namespace {

std::unique_ptr<TAuFileIn> Prepared(std::unique_ptr<TAuFileIn> decoder) {
  decoder->SetLoop(false);
  decoder->SetEndSample(-1);
  return decoder;
}

}  // namespace

std::unique_ptr<TAuFileIn> MakeMacDecoder() { return Prepared(std::make_unique<TMACIn>()); }

std::unique_ptr<TAuFileIn> MakeFlacDecoder() {
  auto flac = std::make_unique<TFLACIn>();
  flac->SetCheckMD5Signature(false);
  return Prepared(std::move(flac));
}

std::unique_ptr<TAuFileIn> MakeWavpackDecoder() { return Prepared(std::make_unique<TWVIn>()); }

OwnPipeline::OwnPipeline()
    : mac_(MakeMacDecoder()),
      flac_(MakeFlacDecoder()),
      wavpack_(MakeWavpackDecoder()),
      sink_(std::make_unique<TWaveOut>()) {}

// The writer stops its run before the decoders go.
OwnPipeline::~OwnPipeline() { sink_.reset(); }

// The match is exact and case-sensitive, so callers pass a lowered extension; the pointer is
// borrowed and lives only as long as the pipeline.
TAuFileIn* OwnPipeline::DecoderFor(const std::string& ext) {
  if (ext == ".ape") return mac_.get();
  if (ext == ".flac") return flac_.get();
  if (ext == ".wv") return wavpack_.get();
  return nullptr;
}

}  // namespace kelvo
