// Pushes a synthetic source of several hundred MB through TWaveOut and writes
// the same bytes with plain sequential write(2) calls; prints both rates.
//
//   bench_wave_out [--size-mb N] [--runs N] [--fsync] FOLDER
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "audio/au_file_in.h"
#include "audio/wave_format.h"
#include "audio/wave_out.h"
#include "platform/message_loop.h"
#include "platform/ui_calls.h"

namespace {

using Clock = std::chrono::steady_clock;
// TWaveOut's block size, used both for the synthetic source's one block and for the plain writer's
// write calls, so both sides move data in pieces of the same size.
constexpr uint32_t kBlock = kelvo::TWaveOut::kBlockBytes;

// CD audio made in memory: one block of a pattern handed out again and again,
// so the source costs next to nothing.
class SyntheticCd : public kelvo::TAuFileIn {
 public:
  // Fills the block with the byte pattern i*7, wrapping at 256, which is the same pattern
  // RunPlainWrite writes.
  explicit SyntheticCd(int64_t size) : size_(size), block_(kBlock) {
    for (uint32_t i = 0; i < kBlock; ++i) block_[i] = static_cast<uint8_t>(i * 7);
    SetFileName("synthetic");
  }
  ~SyntheticCd() override { ShutDown(); }

 protected:
  // Reports the format and size under FOpenLock; FOpenCount makes a repeated open do nothing until
  // CloseSource sets it back to 0.
  void OpenSource() override {
    std::lock_guard lock(FOpenLock);
    if (FOpenCount > 0) return;
    FChannels = 2;
    FBitsPerSample = 16;
    FSampleRate = 44100;
    FSize = size_;
    FOpenCount = 1;
  }
  void CloseSource() override {
    std::lock_guard lock(FOpenLock);
    FOpenCount = 0;
  }
  // Hands out the same block every time and never advances through it; Bytes is cut to kBlock, so
  // a request for more gets exactly one block.
  void DoReadData(const uint8_t*& Buffer, uint32_t& Bytes) override {
    Buffer = block_.data();
    Bytes = std::min(Bytes, kBlock);
  }
  // Seeking succeeds at any position because every read returns the same block.
  bool DoSeek(int64_t&) override { return true; }

 private:
  int64_t size_;
  std::vector<uint8_t> block_;
};

// Flushes a file that TWaveOut has already closed by reopening it read-only; if the open fails,
// nothing is synced and no error is reported.
void SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The clock runs from Run until OnDone, plus the fsync if asked; making the source and its block
// happens before the clock starts. Errors are checked only after timing, and they end the program.
double RunWaveOut(const std::string& path, int64_t size, bool sync) {
  SyntheticCd source(size);
  kelvo::TWaveOut writer;
  bool done = false;
  std::string error;
  writer.SetOnDone([&](kelvo::TComponent*) { done = true; });
  writer.SetOnThreadException([&](kelvo::TComponent*) { error = writer.ErrorText(); });
  writer.SetFileName(path);
  writer.SetInput(&source);
  auto start = Clock::now();
  writer.Run();
  // Waits on the message loop until the OnDone handler sets done.
  while (!done) {
    kelvo::WaitMessage();
    kelvo::ProcessMessages();
  }
  if (sync) SyncFile(path);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!error.empty()) {
    std::fprintf(stderr, "TWaveOut failed: %s\n", error.c_str());
    std::exit(1);
  }
  return seconds;
}

// Timing covers the open, header, writes and optional fsync, but not filling the block, matching
// RunWaveOut, where the source's block is built before the clock starts.
double RunPlainWrite(const std::string& path, int64_t size, bool sync) {
  std::vector<uint8_t> block(kBlock);
  for (uint32_t i = 0; i < kBlock; ++i) block[i] = static_cast<uint8_t>(i * 7);
  auto start = Clock::now();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  auto header = kelvo::PcmHeader({2, 44100, 16}, size);
  bool ok = ::write(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size());
  // The last write is shorter when size is not a multiple of kBlock; the loop stops at the first
  // short or failed write.
  for (int64_t left = size; ok && left > 0; left -= kBlock) {
    size_t count = static_cast<size_t>(std::min<int64_t>(left, kBlock));
    ok = ::write(fd, block.data(), count) == static_cast<ssize_t>(count);
  }
  // The fsync happens before close, so the timed span includes flushing to disk.
  if (sync) ::fsync(fd);
  ::close(fd);
  if (!ok) {
    std::perror("write");
    std::exit(1);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The middle value after sorting; with an even count it takes the upper of the two middle values
// (4 runs: index 2).
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int64_t sizeMb = 512;
  int runs = 3;
  bool sync = false;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--size-mb" && i + 1 < argc) {
      // The value is not clamped here; zero, a negative number or non-numeric text (atoll gives 0)
      // is rejected below with the usage message.
      sizeMb = std::atoll(argv[++i]);
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--fsync") {
      sync = true;
    } else {
      folder = arg;
    }
  }
  if (folder.empty() || sizeMb <= 0) {
    std::fprintf(stderr, "usage: %s [--size-mb N] [--runs N] [--fsync] FOLDER\n", argv[0]);
    return 2;
  }
  kelvo::MarkUiThread();
  // Whole CD frames.
  const int64_t size = sizeMb * 1000 * 1000 / 4 * 4;
  const std::string enginePath = folder + "/bench_wave_out.wav";
  const std::string plainPath = folder + "/bench_plain.wav";
  std::vector<double> engine, plain;
  // The two take turns going first, so neither always meets the other's
  // dirty pages still being written back.
  for (int run = 0; run < runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      // Even runs start with TWaveOut and odd runs with the plain write; each file is removed
      // right after its run. With 3 runs, TWaveOut goes first twice.
      if ((run + turn) % 2 == 0) {
        engine.push_back(RunWaveOut(enginePath, size, sync));
        ::unlink(enginePath.c_str());
      } else {
        plain.push_back(RunPlainWrite(plainPath, size, sync));
        ::unlink(plainPath.c_str());
      }
    }
  }
  // Decimal megabytes including 44 header bytes; the default 512 gives 512000044 bytes, printed as
  // 512 MB.
  const double mb = static_cast<double>(size + 44) / 1e6;
  const double engineRate = mb / Median(engine);
  const double plainRate = mb / Median(plain);
  std::printf("%.0f MB per run, %d runs, median%s\n", mb, runs, sync ? ", with fsync" : "");
  // "Best" is the fastest single run, that is, the shortest time.
  std::printf("TWaveOut:    %8.1f MB/s (best %.1f)\n", engineRate,
              mb / *std::min_element(engine.begin(), engine.end()));
  std::printf("plain write: %8.1f MB/s (best %.1f)\n", plainRate, mb / *std::min_element(plain.begin(), plain.end()));
  // A result above 1 means TWaveOut wrote faster than the plain writes.
  std::printf("TWaveOut / plain write: %.2f\n", engineRate / plainRate);
  return 0;
}
