// The WavPack input through the whole engine, against `wvunpack`.
#include "audio/decoders/wv_in.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "audio/decoders/wavpack_narrowing.h"
#include "decoder_run.h"
#include "support/codec_fixture.h"
#include "support/quiet_process.h"

namespace kelvo::test {
namespace {

class WavpackFormats : public ::testing::TestWithParam<FormatCase> {};

// Each case names itself and gives a PcmFormat plus extra encoder arguments; the check covers the
// whole path from the WavPack file through TWVIn and the WAV writer.
TEST_P(WavpackFormats, WavFileHoldsWhatWvunpackDecodes) {
  const FormatCase& c = GetParam();
  TempDir dir;
  // The added 1234 keeps the length from being an exact multiple of the rate, so the file ends in
  // a partial second.
  const std::string pcm = SynthesisePcm(c.format, 2 * c.format.sampleRate + 1234);
  const std::string wv = MakeWavpack(dir, "image.wv", InputWav(c.format, pcm), c.args);
  const std::string reference = WvunpackReference(dir, wv);
  // The reference must first match the synthesised PCM, so a later mismatch points at the decoder
  // and not at the encoder or at wvunpack.
  ASSERT_EQ(PcmDifference(reference, pcm), "");

  TWVIn source;
  source.SetFileName(wv);
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), c.format, reference);
  // These files are made without a correction file, so none may be reported as used.
  EXPECT_FALSE(source.CorrectionFileUsed());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WavpackFormats,
    ::testing::Values(FormatCase{"Cd", {16, 2, 44100}, {}}, FormatCase{"Stereo24", {24, 2, 96000}, {"-h"}},
                      FormatCase{"Stereo8", {8, 2, 22050}, {}}, FormatCase{"Mono16", {16, 1, 44100}, {"-f"}},
                      FormatCase{"Mono8", {8, 1, 8000}, {}}, FormatCase{"Surround16", {16, 6, 48000}, {}},
                      FormatCase{"Stereo32", {32, 2, 44100}, {"-x"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WvIn, HybridFileIsLosslessWithItsCorrectionFileAndLossyWithout) {
  TempDir dir;
  const PcmFormat cd{16, 2, 44100};
  const std::string pcm = SynthesisePcm(cd, 2 * 44100);
  // The options make a hybrid file with a correction file beside it; the next line asserts that
  // file exists and is not empty.
  const std::string wv = MakeWavpack(dir, "hybrid.wv", WavFile(cd, pcm), {"-b320", "-c"});
  ASSERT_FALSE(ReadFile(dir / "hybrid.wvc").empty());

  TWVIn source;
  source.SetFileName(wv);
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), cd, pcm);
  EXPECT_TRUE(source.CorrectionFileUsed());
  EXPECT_EQ(source.OpenCount(), 0);  // both files closed

  // The same file alone: what wvunpack makes of it without the correction.
  const std::string alone = dir.Write("alone/hybrid.wv", ReadFile(wv));
  // wvunpack decodes the lone copy lossily, and that output becomes the expected bytes for TWVIn
  // without its correction file.
  const std::string lossy = WvunpackReference(dir, alone);
  // If the lossy decode equalled the input, the second half of the test could not tell the two
  // paths apart.
  ASSERT_NE(lossy, pcm);
  // The same TWVIn is reused with a new file name, so its correction state must not carry over
  // from the first file; the last check shows it does not.
  source.SetFileName(alone);
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), cd, lossy);
  EXPECT_FALSE(source.CorrectionFileUsed());
}

TEST(WvIn, FloatingPointFileIsNarrowedTo32BitIntegers) {
  TempDir dir;
  const PcmFormat floats{32, 2, 44100};
  const std::string samples = SynthesiseFloatPcm(2, 44100 + 99);
  const std::string wv = MakeWavpack(dir, "float.wv", ExtensibleWavFile(floats, samples, 0, true));
  const std::string reference = WvunpackReference(dir, wv);
  ASSERT_EQ(PcmDifference(reference, samples), "");

  // The reference's floats, narrowed by the table.
  std::string expected(reference.size(), '\0');
  // Steps through the reference one 32-bit float at a time; memcpy reads and writes the values
  // without alignment or aliasing concerns.
  for (size_t at = 0; at < reference.size(); at += 4) {
    float value;
    std::memcpy(&value, reference.data() + at, 4);
    const int32_t narrowed = FloatToInt32(value);
    std::memcpy(expected.data() + at, &narrowed, 4);
  }
  TWVIn source;
  source.SetFileName(wv);
  // The expected bytes are wvunpack's floats passed through FloatToInt32, so the test checks that
  // the run's output matches that narrowing rather than any rounding rule of its own.
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), floats, expected);
}

TEST(WavpackNarrowing, FloatTable) {
  struct Case {
    float value;
    uint32_t width;
    std::string bytes;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {1.0f, 2, "\xFF\x7F"},
      {0.5f, 2, std::string("\xFF\x3F", 2)},
      {0.0f, 2, std::string(2, 0)},
      {-1.0f, 2, std::string("\x00\x80", 2)},
      {-0.25f, 2, std::string("\x00\xE0", 2)},
      {3.0f, 2, "\xFF\x7F"},
      {nan, 2, std::string("\x00\x80", 2)},
      {1.0f, 1, "\xFF"},
      {-1.0f, 1, std::string(1, 0)},
      {0.0f, 1, "\x80"},
      {-0.5f, 1, "\x40"},
      {1.0f, 3, "\xFF\xFF\x7F"},
      {-1.0f, 3, std::string("\x00\x00\x80", 3)},
      {0.5f, 3, "\xFF\xFF\x3F"},
      {1.0f, 4, "\xFF\xFF\xFF\x7F"},
      {-1.0f, 4, std::string("\x00\x00\x00\x80", 4)},
      // 0.5 x 2147483647 = 1073741823.5, rounded down exactly.
      {0.5f, 4, "\xFF\xFF\xFF\x3F"},
      {-0.5f, 4, std::string("\x00\x00\x00\xC0", 4)},
      // The largest float below 1: 2147483519.99999994 x ... needs all 55 bits.
      {0.99999994f, 4, "\x7F\xFF\xFF\x7F"},
      {-0.99999994f, 4, std::string("\x80\x00\x00\x80", 4)},
      {1e-40f, 4, std::string(4, 0)},
      {-1e-40f, 4, "\xFF\xFF\xFF\xFF"},
  };
  // Each float goes into the first four bytes of a zeroed buffer, one sample is narrowed in place
  // to the case's width, and only that many leading bytes are compared.
  for (const Case& c : cases) {
    uint8_t data[8] = {};
    std::memcpy(data, &c.value, 4);
    NarrowFloatSamples(data, 1, c.width);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), c.width), c.bytes) << c.value << " at width " << c.width;
  }
}

TEST(WavpackNarrowing, IntegersInPlace) {
  const int32_t values[] = {-128, 0, 127, -1};
  std::string data(reinterpret_cast<const char*>(values), sizeof values);
  // The arguments are the sample count and the target width; only the first count × width bytes
  // are compared, since the bytes after them are not part of the result.
  NarrowIntegerSamples(reinterpret_cast<uint8_t*>(data.data()), 4, 1);
  EXPECT_EQ(data.substr(0, 4), std::string("\x00\x80\xFF\x7F", 4));

  const int32_t deep[] = {0x123456, -1, -0x800000};
  data.assign(reinterpret_cast<const char*>(deep), sizeof deep);
  NarrowIntegerSamples(reinterpret_cast<uint8_t*>(data.data()), 3, 3);
  EXPECT_EQ(data.substr(0, 9), std::string("\x56\x34\x12\xFF\xFF\xFF\x00\x00\x80", 9));
}

std::string Read(TAuInput& source, uint32_t bytes) {
  const uint8_t* buffer = nullptr;
  // ReadData may shorten bytes to what it delivered, so the string takes the delivered length; a
  // buffer left null gives an empty string.
  source.ReadData(buffer, bytes);
  return buffer ? std::string(reinterpret_cast<const char*>(buffer), bytes) : std::string();
}

TEST(WvIn, RequestsAreCutToWholeFramesAndToTheSize) {
  TempDir dir;
  const PcmFormat deep{24, 2, 44100};
  const std::string pcm = SynthesisePcm(deep, 3000);
  TWVIn source;
  source.SetFileName(MakeWavpack(dir, "deep.wv", ExtensibleWavFile(deep, pcm)));
  // With 24-bit stereo a frame is 6 bytes, so 16384 rounds down to 2730 frames (16380 bytes); the
  // 3000 frames hold 18000 bytes, leaving 1620 for the second read.
  source.BeginRead();
  EXPECT_EQ(Read(source, 16384), pcm.substr(0, 16380));  // 2730 frames
  EXPECT_EQ(Read(source, 16384), pcm.substr(16380));     // the rest: 270 frames
  // Once everything is delivered, a further read yields no bytes.
  EXPECT_EQ(Read(source, 16384), "");
  source.EndRead();
}

// A stream that can only be read forwards, like a pipe (it can step back
// over the byte just read, which the library's push-back asks of it).
class ForwardOnlyStream : public TStream {
 public:
  explicit ForwardOnlyStream(std::string bytes) : bytes_(std::move(bytes)) {}
  int64_t Read(void* buffer, size_t count) noexcept override {
    // Clamps the count to the bytes left, so a read at the end returns 0.
    count = std::min(count, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, count);
    at_ += count;
    return static_cast<int64_t>(count);
  }
  int64_t Write(const void*, size_t) noexcept override { return -1; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) noexcept override {
    // Only a relative step of zero or of one byte back is allowed, and never back past the start;
    // every other seek fails, so the decoder cannot jump about.
    if (origin != TSeekOrigin::soCurrent || offset > 0 || offset < -1 || (offset == -1 && at_ == 0)) return -1;
    at_ = static_cast<size_t>(static_cast<int64_t>(at_) + offset);
    return static_cast<int64_t>(at_);
  }
  // -1 reports the length as unknown, as for a pipe.
  int64_t Size() noexcept override { return -1; }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

TEST(WvIn, StreamWithoutSampleCountHasUnknownSizeAndTheHeaderTellsTheLength) {
  TempDir dir;
  const PcmFormat cd{16, 2, 44100};
  const std::string pcm = SynthesisePcm(cd, 44100 + 321);
  const std::string wav = dir.Write("in.wav", WavFile(cd, pcm));
  const std::string wv = dir / "stream.wv";
  // Through pipes the encoder cannot go back to write the count. (In a file
  // the library finds it from the last block all the same.)
  ASSERT_EQ(RunQuiet({"sh", "-c", "cat '" + wav + "' | wavpack -q -y -i - -o - | cat > '" + wv + "'"}, dir / "log"), 0);

  ForwardOnlyStream stream(ReadFile(wv));
  TWVIn source;
  // The source reads from the stream instead of opening a file.
  source.SetSourceStream(&stream);
  // The channel count is known before any run, read from the stream's first block.
  EXPECT_EQ(source.Channels(), 2u);
  EXPECT_EQ(source.Size(), -1);
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), cd, pcm);
}

// An ID3v1 tag as the last 128 bytes of a file.
std::string Id3v1(const std::string& title, const std::string& artist) {
  std::string tag = "TAG" + title;
  // The title is padded or cut to end at byte 33, where the artist starts; the rest of the 128
  // bytes stays zero, which leaves the other fields empty.
  tag.resize(33, '\0');
  tag += artist;
  tag.resize(128, '\0');
  return tag;
}

TEST(WvIn, TagsGoIntoTheirContainers) {
  TempDir dir;
  const PcmFormat cd{16, 2, 44100};
  const std::string pcm = SynthesisePcm(cd, 5000);
  TWVIn source;
  source.SetFileName(
      MakeWavpack(dir, "ape.wv", WavFile(cd, pcm), {"-w", "Title=Süd", "-w", "Artist=Band", "-w", "Year=2001"}));
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), cd, pcm);
  EXPECT_EQ(source.APEv2Tags().Field("Title"), "Süd");
  EXPECT_EQ(source.APEv2Tags().Field("Artist"), "Band");
  EXPECT_EQ(source.APEv2Tags().Field("Year"), "2001");
  EXPECT_TRUE(source.Id3v1Tags().Empty());

  const std::string plain = ReadFile(MakeWavpack(dir, "plain.wv", WavFile(cd, pcm)));
  // A plain file with an ID3v1 tag appended and no APEv2 tag.
  source.SetFileName(dir.Write("id3.wv", plain + Id3v1("Old Title", "Old Band")));
  ExpectWav(Unpack(source, dir / "KelvoTMP.wav"), cd, pcm);
  EXPECT_EQ(source.Id3v1Tags().Field("Title"), "Old Title");
  EXPECT_EQ(source.Id3v1Tags().Field("Artist"), "Old Band");
  // The APEv2 tags of the previous file must be gone once a new file is set.
  EXPECT_TRUE(source.APEv2Tags().Empty());
}

}  // namespace
}  // namespace kelvo::test
