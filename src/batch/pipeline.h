// An unpacking pipeline: one WAV writer and the decoders it pulls from. An
// album takes one while its images are unpacked; a batch that checks
// several albums at once has one for each.
#pragma once

#include <memory>
#include <string>

#include "audio/au_file_in.h"
#include "audio/wave_out.h"

namespace kelvo {

class Pipeline {
 public:
  virtual ~Pipeline() = default;
  virtual TWaveOut& Sink() = 0;
  // The decoder of an image kind (".ape", ".flac", ".wv"); null for others.
  virtual TAuFileIn* DecoderFor(const std::string& ext) = 0;
};

// A pipeline of its own: the writer and the three decoders, set up as the
// batch uses them (no looping, to the end of the file, no MD5 check).
class OwnPipeline : public Pipeline {
 public:
  OwnPipeline();
  ~OwnPipeline() override;
  OwnPipeline(const OwnPipeline&) = delete;
  OwnPipeline& operator=(const OwnPipeline&) = delete;

  TWaveOut& Sink() override { return *sink_; }
  TAuFileIn* DecoderFor(const std::string& ext) override;

 private:
  std::unique_ptr<TAuFileIn> mac_, flac_, wavpack_;
  std::unique_ptr<TWaveOut> sink_;  // declared last, so that it goes first
};

// The three decoders as the batch uses them, for whoever keeps its own.
std::unique_ptr<TAuFileIn> MakeMacDecoder();
std::unique_ptr<TAuFileIn> MakeFlacDecoder();
std::unique_ptr<TAuFileIn> MakeWavpackDecoder();

}  // namespace kelvo
