// Images whose header announces another length than the audio they hold:
// the run fails with a message that names both counts, the WAV file holds
// no more than the real audio (never zeros up to the announced length), and
// nothing else in the folder changes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/decoders/flac_in.h"
#include "audio/decoders/wv_in.h"
#include "codecs.h"
#include "decoder_run.h"
#include "support/codec_fixture.h"
#include "support/folder_snapshot.h"

namespace kelvo::test {
namespace {

// The FLAC file with the 36-bit total sample count of its stream
// information set (the block follows "fLaC" and its 4-byte header).
std::string FlacWithTotal(std::string flac, uint64_t total) {
  flac[21] = static_cast<char>((flac[21] & 0xF0) | ((total >> 32) & 0x0F));
  for (int i = 0; i < 4; ++i) flac[22 + i] = static_cast<char>(total >> (24 - 8 * i));
  return flac;
}

uint32_t Le32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

void PutLe32At(std::string& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The WavPack file with the total sample count of every block header set,
// and each block's checksum (a WavPack 5 file carries one) made again, so
// that the library takes the blocks as sound.
std::string WavpackWithTotal(std::string wv, uint32_t total) {
  constexpr size_t kHeaderBytes = 32;
  for (size_t block = 0; block + kHeaderBytes <= wv.size();) {
    if (wv.compare(block, 4, "wvpk") != 0) throw std::runtime_error("not a WavPack block");
    const size_t end = block + 8 + Le32At(wv, block + 4);
    wv[block + 11] = 0;  // the upper 8 bits of a 40-bit total
    PutLe32At(wv, block + 12, total);
    for (size_t at = block + kHeaderBytes; at + 2 <= end;) {
      const auto id = static_cast<uint8_t>(wv[at]);
      const bool large = id & 0x80;
      const size_t words = large ? Le32At(wv, at + 1) & 0xFFFFFF : static_cast<uint8_t>(wv[at + 1]);
      const size_t data = at + (large ? 4 : 2);
      if ((id & 0x3F) == 0x2F) {  // the block checksum: over the 16-bit words before it
        uint32_t sum = 0xFFFFFFFF;
        for (size_t w = block; w < at; w += 2) {
          sum = sum * 3 + static_cast<uint8_t>(wv[w]) + (static_cast<uint32_t>(static_cast<uint8_t>(wv[w + 1])) << 8);
        }
        if (words == 2) {
          PutLe32At(wv, data, sum);
        } else {
          sum ^= sum >> 16;
          wv[data] = static_cast<char>(sum);
          wv[data + 1] = static_cast<char>(sum >> 8);
        }
      }
      at = data + 2 * words;
    }
    block = end;
  }
  return wv;
}

// The first audio frame of a FLAC file: from the end of the metadata to the
// next frame's sync code.
std::string FirstFrame(const std::string& flac) {
  size_t at = 4;
  for (bool last = false; !last;) {
    last = static_cast<uint8_t>(flac[at]) & 0x80;
    at += 4 + (static_cast<size_t>(static_cast<uint8_t>(flac[at + 1])) << 16 |
               static_cast<size_t>(static_cast<uint8_t>(flac[at + 2])) << 8 | static_cast<uint8_t>(flac[at + 3]));
  }
  const size_t next = flac.find("\xFF\xF8", at + 2);
  return flac.substr(at, next - at);
}

// The folder without the WAV file the run wrote.
FolderSnapshot Around(const TempDir& dir) {
  FolderSnapshot snapshot = SnapshotOf(dir.Path());
  snapshot.erase("KelvoTMP.wav");
  return snapshot;
}

// The WAV file holds part of the real audio, and its header says how much.
void ExpectBoundedWav(const Unpacked& run, const std::string& pcm) {
  ASSERT_TRUE(run.wav.valid);
  EXPECT_EQ(run.wav.riffSize, run.file.size() - 8);
  EXPECT_EQ(run.wav.dataOffset + run.wav.dataSize, run.file.size());
  ASSERT_LE(run.wav.data.size(), pcm.size());
  EXPECT_TRUE(run.wav.data == pcm.substr(0, run.wav.data.size()));
}

// While it lives, a file written past the limit fails the write (EFBIG)
// instead of filling the disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

constexpr int64_t kSamples = 44100;  // the audio the images hold: one second
constexpr rlim_t kWavLimit = 64 << 20;

TEST(StatedLength, OtherThanTheAudioFailsTheRunAndTheWavFileStaysBounded) {
  FileSizeLimit limit(kWavLimit);
  TempDir dir;
  const std::string pcm = SynthesisePcm(kCd, kSamples);
  const std::string flac = ReadFile(MakeFlac(dir, "real.flac", WavFile(kCd, pcm)));
  const std::string wv = ReadFile(MakeWavpack(dir, "real.wv", WavFile(kCd, pcm)));
  const std::string holds = std::to_string(kSamples);
  struct Case {
    const char* what;
    Codec codec;
    uint64_t total;
    std::string message;  // the path follows
  };
  const std::vector<Case> cases = {
      {"FLAC announces fewer, ending with a frame", Codec::kFlac, 8192,
       "The FLAC file holds " + holds + " samples but its header announces 8192: "},
      {"FLAC announces fewer, ending inside a frame", Codec::kFlac, 10000,
       "The FLAC file holds " + holds + " samples but its header announces 10000: "},
      {"FLAC announces one sample fewer", Codec::kFlac, kSamples - 1,
       "The FLAC file holds " + holds + " samples but its header announces 44099: "},
      {"FLAC announces the largest count there is", Codec::kFlac, (uint64_t{1} << 36) - 1,
       "The FLAC file holds " + holds + " samples but its header announces 68719476735: "},
      {"WavPack announces fewer, ending with a block", Codec::kWavpack, 22050,
       "The WavPack file holds " + holds + " samples but its header announces 22050: "},
      {"WavPack announces fewer, ending inside a block", Codec::kWavpack, 30000,
       "The WavPack file holds " + holds + " samples but its header announces 30000: "},
      {"WavPack announces more", Codec::kWavpack, 2 * kSamples,
       "The WavPack file holds " + holds + " samples but its header announces 88200: "},
      {"WavPack announces the largest count there is", Codec::kWavpack, 0xFFFFFFFE,
       "The WavPack file holds " + holds + " samples but its header announces 4294967294: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool isFlac = c.codec == Codec::kFlac;
    const std::string image =
        dir.Write(std::string("forged") + Info(c.codec).extension,
                  isFlac ? FlacWithTotal(flac, c.total) : WavpackWithTotal(wv, static_cast<uint32_t>(c.total)));
    const FolderSnapshot before = Around(dir);
    std::unique_ptr<TAuFileIn> source = Info(c.codec).makeSource();
    source->SetFileName(image);
    const Unpacked run = Unpack(*source, dir / "KelvoTMP.wav");
    ExpectFailure(run, c.message + image);
    ExpectBoundedWav(run, pcm);
    EXPECT_EQ(Around(dir), before);
  }
}

// A run that fails is stopped at once by its owner, as a batch stops the
// pipeline of a failed row: the stop returns, and the WAV file holds no
// more than the audio.
TEST(StatedLength, FailedRunOfAHugeCountStopsAtOnce) {
  // A writer that went on towards the 256 GiB announced stops here.
  FileSizeLimit limit(kWavLimit);
  TempDir dir;
  const std::string pcm = SynthesisePcm(kCd, kSamples);
  const std::string flac = dir.Write(
      "huge.flac", FlacWithTotal(ReadFile(MakeFlac(dir, "real.flac", WavFile(kCd, pcm))), (uint64_t{1} << 36) - 1));
  TFLACIn source;
  source.SetFileName(flac);
  TWaveOut writer;
  EventRecorder recorder(writer);
  bool stopped = false;
  writer.SetOnThreadException([&](TComponent*) {
    writer.Stop(false);
    stopped = true;
  });
  writer.SetFileName(dir / "KelvoTMP.wav");
  writer.SetInput(&source);
  writer.Run();
  ASSERT_TRUE(PumpUntil([&] { return stopped; }));
  EXPECT_FALSE(writer.Busy());
  EXPECT_EQ(recorder.Dones(), 0);
  const std::string wav = ReadFile(dir / "KelvoTMP.wav");
  EXPECT_LE(wav.size(), kPcmHeaderSize + pcm.size());
}

TEST(StatedLength, BytesAfterTheAudioAreNoMoreAudio) {
  TempDir dir;
  const std::string pcm = SynthesisePcm(kCd, kSamples);
  // The 128 bytes of an ID3v1 tag, which some programs append to any file.
  std::string id3v1 = "TAGTitle";
  id3v1.resize(128, '\0');
  const std::string flac = ReadFile(MakeFlac(dir, "real.flac", WavFile(kCd, pcm)));
  // A frame whose checksum fails, as the bytes of a tag may look: libFLAC
  // reports it, and it is no more audio.
  std::string badFrame = FirstFrame(flac);
  badFrame.back() = static_cast<char>(badFrame.back() ^ 0x5A);
  struct Case {
    const char* what;
    Codec codec;
    std::string image;
  };
  const std::vector<Case> cases = {
      {"FLAC with an ID3v1 tag", Codec::kFlac, dir.Write("id3.flac", flac + id3v1)},
      {"FLAC with a damaged frame", Codec::kFlac, dir.Write("damaged.flac", flac + badFrame)},
      {"WavPack with an APEv2 tag", Codec::kWavpack,
       MakeWavpack(dir, "ape.wv", WavFile(kCd, pcm), {"-w", "Title=Song"})},
      {"WavPack with an ID3v1 tag", Codec::kWavpack,
       dir.Write("id3.wv", ReadFile(MakeWavpack(dir, "plain.wv", WavFile(kCd, pcm))) + id3v1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TAuFileIn> source = Info(c.codec).makeSource();
    source->SetFileName(c.image);
    ExpectWav(Unpack(*source, dir / "KelvoTMP.wav"), kCd, pcm);
  }
}

// Finding out how much more audio there is means decoding the rest of the
// file; a stop cuts that short, and the message says "more".
TEST(StatedLength, StopWhileCountingTheRestGivesUpAtOnce) {
  TempDir dir;
  const std::string pcm = SynthesisePcm(kCd, kSamples);
  struct Case {
    Codec codec;
    std::string image;
    std::string message;
  };
  const std::vector<Case> cases = {
      {Codec::kFlac,
       dir.Write("short.flac", FlacWithTotal(ReadFile(MakeFlac(dir, "real.flac", WavFile(kCd, pcm))), 4096)),
       "The FLAC file holds more than the 4096 samples its header announces: "},
      {Codec::kWavpack,
       dir.Write("short.wv", WavpackWithTotal(ReadFile(MakeWavpack(dir, "real.wv", WavFile(kCd, pcm))), 4096)),
       "The WavPack file holds more than the 4096 samples its header announces: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Info(c.codec).name);
    std::unique_ptr<TAuFileIn> source = Info(c.codec).makeSource();
    source->SetFileName(c.image);
    source->BeginRead();
    source->CancelRead();
    std::string error;
    try {
      for (;;) {
        const uint8_t* buffer = nullptr;
        uint32_t bytes = 16384;
        source->ReadData(buffer, bytes);
        if (bytes == 0) break;
      }
    } catch (const EAuException& e) {
      error = e.what();
    }
    source->EndRead();
    EXPECT_EQ(error, c.message + c.image);
  }
}

}  // namespace
}  // namespace kelvo::test
