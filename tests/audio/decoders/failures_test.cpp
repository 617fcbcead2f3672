// What each decoder reports, through the whole engine, for the files and
// the libraries it cannot use: a message through OnThreadException, no
// hang, no crash, and the next run works again.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "audio/decoders/flac_in.h"
#include "audio/decoders/wv_in.h"
#include "codecs.h"
#include "decoder_run.h"
#include "support/ape_fixture.h"
#include "support/codec_fixture.h"

namespace kelvo::test {
namespace {

class DecoderFailures : public ::testing::TestWithParam<Codec> {
 protected:
  void SetUp() override {
    if (GetParam() == Codec::kMac) SKIP_WITHOUT_JMAC();
    pcm_ = SynthesisePcm(kCd, 2 * 44100);
    image_ = Info(GetParam()).encode(dir_, "image", pcm_);
    source_ = Info(GetParam()).makeSource();
  }

  // Runs the source on the file.
  Unpacked RunOn(const std::string& path) {
    source_->SetFileName(path);
    return Unpack(*source_, dir_ / "KelvoTMP.wav");
  }

  // The good image decodes.
  void ExpectGoodRun() { ExpectWav(RunOn(image_), kCd, pcm_); }

  TempDir dir_;
  std::string pcm_;
  std::string image_;
  std::unique_ptr<TAuFileIn> source_;
};

TEST_P(DecoderFailures, MissingLibraryThenFoundAtTheNextOpen) {
  static const std::map<Codec, std::string> kMessages = {
      {Codec::kFlac, "libFLAC.so.12 library could not be loaded."},
      {Codec::kWavpack, "libwavpack.so.1 library could not be loaded"},
      {Codec::kMac, "libMACDll.so library could not be loaded."}};
  {
    MissingLibraries missing;
    ExpectFailure(RunOn(image_), kMessages.at(GetParam()));
    ExpectFailure(RunOn(image_), kMessages.at(GetParam()));
  }
  ExpectGoodRun();
}

TEST_P(DecoderFailures, LibraryWithoutTheFunctions) {
  // Another library in the place of the decoder's.
  static const std::map<Codec, std::pair<std::string, std::string>> kCases = {
      {Codec::kFlac, {"libFLAC.so.12", "Function \"FLAC__stream_decoder_new\" not found in libFLAC.so.12 library!"}},
      {Codec::kWavpack, {"libwavpack.so.1", "Function \"WavpackOpenFileInputEx\" not found in WavPack library!"}},
      {Codec::kMac, {"libMACDll.so", "Function \"c_APEDecompress_CreateW\" not found in libMACDll.so library!"}}};
  const auto& [name, message] = kCases.at(GetParam());
  {
    LibraryInPlaceOf other(name, GetParam() == Codec::kFlac ? "libwavpack.so.1" : "libFLAC.so.12");
    ExpectFailure(RunOn(image_), message);
  }
  ExpectGoodRun();
}

TEST_P(DecoderFailures, DamagedTruncatedAndForeignFiles) {
  const std::string bytes = ReadFile(image_);
  const std::string ext = Info(GetParam()).extension;
  const size_t codec = static_cast<size_t>(GetParam());
  const std::string foreign = GetParam() == Codec::kWavpack ? MakeFlac(dir_, "other.flac", WavFile(kCd, pcm_))
                                                            : MakeWavpack(dir_, "other.wv", WavFile(kCd, pcm_));
  const std::string unopenable = "Unable to open WavPack-stream! Error: ";
  struct Case {
    std::string what;
    std::string path;
    std::string messages[3];  // FLAC, WavPack, Monkey's Audio; %s the path, %n a number
  };
  const std::vector<Case> cases = {
      {"damaged in the middle",
       dir_.Write("damaged" + ext, Damaged(bytes, bytes.size() / 2, 64)),
       {"Sync lost or corrupt data", "WavPack file damaged: %s", "MACDll error: decompressing frame"}},
      {"cut short",
       dir_.Write("truncated" + ext, Truncated(bytes, 0.6)),
       {"Sync lost or corrupt data", "The WavPack file holds %n samples but its header announces 88200: %s",
        "MACDll error: input file too small"}},
      {"cut in its header",
       dir_.Write("header" + ext, Truncated(bytes, 0.02)),
       {"Not a valid FLAC file: %s", unopenable + "\"can't read all of WavPack file!\"",
        "MACDll error: input file too small"}},
      {"empty",
       dir_.Write("empty" + ext, ""),
       {"Not a valid FLAC file: %s", unopenable + "\"can't read all of WavPack file!\"",
        "MACDll error: unsupported file type"}},
      {"of another codec",
       foreign,
       {"Not a valid FLAC file: %s", unopenable + "\"not compatible with this version of WavPack file!\"",
        "MACDll error: unsupported file type"}},
      // Searching the samples of a WAV file for FLAC frames must end.
      {"a WAV file",
       dir_.Write("wave" + ext, WavFile(kCd, pcm_)),
       {"Not a valid FLAC file: %s",
        unopenable + "\"this legacy WavPack file is deprecated, use version 4.80.0 to transcode\"",
        "MACDll error: unsupported file type"}},
      {"missing",
       dir_ / ("missing" + ext),
       {"Cannot open file %s", "Cannot open file %s", "MACDll error: invalid input file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string message = c.messages[codec];
    if (size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, c.path);
    const Unpacked run = RunOn(c.path);
    if (size_t at = message.find("%n"); at != std::string::npos) {
      // Where the file was cut decides the number.
      EXPECT_EQ(run.events.size(), 2u);
      ASSERT_GT(run.error.size(), at) << run.error;
      EXPECT_EQ(run.error.substr(0, at), message.substr(0, at));
      const size_t digits = run.error.find_first_not_of("0123456789", at);
      EXPECT_GT(digits, at) << run.error;
      EXPECT_EQ(run.error.substr(digits), message.substr(at + 2));
    } else {
      ExpectFailure(run, message);
    }
  }
  ExpectGoodRun();
}

INSTANTIATE_TEST_SUITE_P(Codecs, DecoderFailures, kAllCodecs, CodecName);

// PCM of validBits bits in containers of format.bits, as an extensible WAV.
std::string NarrowWav(const PcmFormat& format, int validBits) {
  std::string pcm = SynthesisePcm(format, 4410);
  const size_t width = static_cast<size_t>(format.bits / 8);
  const auto mask = static_cast<uint8_t>(0xFF << (format.bits - validBits));
  for (size_t at = 0; at < pcm.size(); at += width) pcm[at] = static_cast<char>(pcm[at] & mask);
  return ExtensibleWavFile(format, pcm, validBits);
}

TEST(UnsupportedWidths, AreRefusedAtTheOpen) {
  TempDir dir;
  for (auto [container, bits] : {std::pair{16, 12}, std::pair{24, 20}}) {
    SCOPED_TRACE(bits);
    const std::string wav = NarrowWav({container, 2, 44100}, bits);
    TFLACIn flac;
    flac.SetFileName(MakeFlac(dir, "narrow.flac", wav));
    ExpectFailure(
        Unpack(flac, dir / "KelvoTMP.wav"),
        "FLAC files of " + std::to_string(bits) + " bits per sample are not supported (only 8, 16, 24 and 32 bits)");
    TWVIn wv;
    wv.SetFileName(MakeWavpack(dir, "narrow.wv", wav));
    ExpectFailure(Unpack(wv, dir / "KelvoTMP.wav"),
                  "WavPack files of " + std::to_string(bits) +
                      " bits per sample are not supported (only whole bytes: 8, 16, 24 and 32 bits)");
  }
}

// The offset of each metadata block header of a FLAC file, in order.
std::vector<size_t> MetadataBlocks(const std::string& flac) {
  std::vector<size_t> blocks;
  for (size_t at = 4; at + 4 <= flac.size();) {
    blocks.push_back(at);
    const auto byte = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(flac[at + i])); };
    if (byte(0) & 0x80) break;
    at += 4 + (byte(1) << 16 | byte(2) << 8 | byte(3));
  }
  return blocks;
}

TEST(FlacStreamInformation, ThatIsWrongEndsTheRunWithAMessage) {
  TempDir dir;
  const std::string pcm = SynthesisePcm(kCd, 44100);
  const std::string flac = ReadFile(MakeFlac(dir, "good.flac", WavFile(kCd, pcm)));
  const std::vector<size_t> blocks = MetadataBlocks(flac);
  ASSERT_GE(blocks.size(), 2u);

  // The last metadata block not flagged as the last: the decoder takes the
  // first frame's header for one more block.
  std::string unflagged = flac;
  unflagged[blocks.back()] = static_cast<char>(unflagged[blocks.back()] & 0x7F);
  // The stream information alone, not flagged as the last block.
  std::string infoOnly = flac.substr(0, 4 + 4 + 34);
  infoOnly[4] = 0;
  // A total of two seconds (88200 samples) where the file holds one: the
  // low 32 bits of the 36-bit count, big-endian.
  std::string longer = flac;
  longer.replace(22, 4, std::string("\x00\x01\x58\x88", 4));
  struct Case {
    std::string what;
    std::string path;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"last block not flagged", dir.Write("unflagged.flac", unflagged),
       "Not a valid FLAC file: " + (dir / "unflagged.flac")},
      {"no last block", dir.Write("info.flac", infoOnly), "Not a valid FLAC file: " + (dir / "info.flac")},
      {"total too large", dir.Write("longer.flac", longer),
       "The FLAC file holds 44100 samples but its header announces 88200: " + (dir / "longer.flac")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFLACIn source;
    source.SetFileName(c.path);
    ExpectFailure(Unpack(source, dir / "KelvoTMP.wav"), c.message);
  }
}

}  // namespace
}  // namespace kelvo::test
