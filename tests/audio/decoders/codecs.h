// The three decoders side by side, for the tests that treat them alike.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "audio/decoders/flac_in.h"
#include "audio/decoders/mac_in.h"
#include "audio/decoders/wv_in.h"
#include "support/ape_fixture.h"
#include "support/codec_fixture.h"
#include "support/pcm_fixture.h"

namespace kelvo::test {

// 16-bit stereo at 44100 Hz: every encoder in Info gets its PCM in this format.
inline const PcmFormat kCd{16, 2, 44100};

enum class Codec { kFlac, kWavpack, kMac };

// One decoder as the shared tests see it: a display name, the file extension, a factory for a
// fresh source, and an encoder that turns raw PCM into a file.
struct CodecInfo {
  const char* name;
  const char* extension;
  std::function<std::unique_ptr<TAuFileIn>()> makeSource;
  // A good image of the PCM (kCd) in dir, named name + extension.
  std::function<std::string(const TempDir& dir, const std::string& name, const std::string& pcm)> encode;
};

// The three descriptions are function-local statics, built on the first call and shared by all
// later ones. Any value other than kFlac or kWavpack selects Monkey's Audio.
inline const CodecInfo& Info(Codec codec) {
  // The Monkey's Audio encoder needs Java: call SKIP_WITHOUT_JMAC() first.
  static const CodecInfo kFlac{"FLAC", ".flac", [] { return std::make_unique<TFLACIn>(); },
                               [](const TempDir& dir, const std::string& name, const std::string& pcm) {
                                 return MakeFlac(dir, name + ".flac", WavFile(kCd, pcm));
                               }};
  static const CodecInfo kWavpack{"WavPack", ".wv", [] { return std::make_unique<TWVIn>(); },
                                  [](const TempDir& dir, const std::string& name, const std::string& pcm) {
                                    return MakeWavpack(dir, name + ".wv", WavFile(kCd, pcm));
                                  }};
  static const CodecInfo kMac{"Monkey's Audio", ".ape", [] { return std::make_unique<TMACIn>(); },
                              [](const TempDir& dir, const std::string& name, const std::string& pcm) {
                                return EncodeApe(dir, name + ".ape", kCd, pcm);
                              }};
  return codec == Codec::kFlac ? kFlac : codec == Codec::kWavpack ? kWavpack : kMac;
}

// The parameter list that runs a suite once for each of the three codecs.
inline const auto kAllCodecs = ::testing::Values(Codec::kFlac, Codec::kWavpack, Codec::kMac);

// Names each instance with letters only, as gtest requires of parameter names; the mapping must
// stay in step with the Codec values.
inline std::string CodecName(const ::testing::TestParamInfo<Codec>& info) {
  return info.param == Codec::kFlac ? "Flac" : info.param == Codec::kWavpack ? "Wavpack" : "Mac";
}

}  // namespace kelvo::test
