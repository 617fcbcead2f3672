// Times unpacking the same synthetic CD audio into a WAV file with the
// engine (TWaveOut with TFLACIn, TWVIn or TMACIn) and with the reference
// decoders (`flac -d`, `wvunpack`, `ffmpeg`, also with the frame checksums
// checked as our Monkey's Audio library has them), each as a process of its own,
// and prints the medians and their ratios. The engine's WAV data is checked
// against the reference's once.
//
//   bench_decoders [--minutes N] [--runs N] FOLDER
//   bench_decoders --decode flac|flac-md5|wv|ape IMAGE WAV     (one engine run)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "audio/decoders/flac_in.h"
#include "audio/decoders/mac_in.h"
#include "audio/decoders/wv_in.h"
#include "audio/wave_format.h"
#include "audio/wave_out.h"
#include "platform/message_loop.h"
#include "platform/paths.h"
#include "platform/ui_calls.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// One engine run: the image into the WAV file; 0 on success.
int Decode(const std::string& codec, const std::string& image, const std::string& wav) {
  kelvo::MarkUiThread();
  std::unique_ptr<kelvo::TAuFileIn> source;
  if (codec == "flac" || codec == "flac-md5") {
    auto flac = std::make_unique<kelvo::TFLACIn>();
    flac->SetCheckMD5Signature(codec == "flac-md5");
    source = std::move(flac);
  }
  if (codec == "wv") source = std::make_unique<kelvo::TWVIn>();
  if (codec == "ape") source = std::make_unique<kelvo::TMACIn>();
  if (!source) return 2;
  source->SetFileName(image);
  kelvo::TWaveOut writer;
  bool done = false;
  std::string error;
  writer.SetOnDone([&](kelvo::TComponent*) { done = true; });
  writer.SetOnThreadException([&](kelvo::TComponent*) { error = writer.ErrorText(); });
  writer.SetFileName(wav);
  writer.SetInput(source.get());
  writer.Run();
  while (!done) {
    kelvo::WaitMessage();
    kelvo::ProcessMessages();
  }
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\n", image.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

struct Timing {
  double wall = 0;
  double cpu = 0;  // user and system time of the process
};

// Runs the command with its output thrown away; exits on failure.
Timing Spawn(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "cannot run %s\n", args[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("wait4");
      std::exit(1);
    }
  }
  Timing timing;
  timing.wall = std::chrono::duration<double>(Clock::now() - start).count();
  timing.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string command;
    for (const std::string& arg : argv) command += arg + " ";
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
  return timing;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// CD audio that compresses roughly like music: a few drifting tones with a
// slow envelope and some noise, different per channel.
void WriteSourceWav(const std::string& path, int minutes) {
  const uint32_t frames = static_cast<uint32_t>(minutes) * 60 * 44100;
  const auto header = kelvo::PcmHeader({2, 44100, 16}, int64_t{frames} * 4);
  const std::string wav(header.begin(), header.end());
  std::ofstream out(path, std::ios::binary);
  out << wav;
  std::string block;
  uint32_t noise = 1;
  const double pi2 = 2 * std::numbers::pi;
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = i / 44100.0;
    const double envelope = 0.55 + 0.35 * std::sin(pi2 * 0.13 * t);
    for (int ch = 0; ch < 2; ++ch) {
      noise = noise * 1664525u + 1013904223u;
      const double hiss = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.04;
      const double tone = 0.5 * std::sin(pi2 * (196.0 + 3 * ch + 20 * std::sin(pi2 * 0.05 * t)) * t) +
                          0.3 * std::sin(pi2 * (523.25 + 7 * ch) * t) +
                          0.15 * std::sin(pi2 * 1318.5 * t * (1 + ch * 0.01));
      const auto sample = static_cast<int16_t>(std::lround(std::clamp(envelope * tone + hiss, -1.0, 1.0) * 32767));
      PutLe(block, static_cast<uint16_t>(sample), 2);
    }
    if (block.size() >= (1 << 20)) {
      out << block;
      block.clear();
    }
  }
  out << block;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// The samples of a WAV file: the bytes of its data chunk.
std::string WavData(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string bytes = buffer.str();
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (bytes.compare(at, 4, "data") == 0) return bytes.substr(at + 8, size);
    at += 8 + size + (size & 1);
  }
  return {};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Contest {
  const char* format;
  const char* codec;
  std::string image;
  std::vector<std::string> reference;  // the reference decoder; its output file last
  const char* referenceName;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--decode") return Decode(argv[2], argv[3], argv[4]);
  int minutes = 10;
  int runs = 5;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--minutes" && i + 1 < argc) {
      minutes = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      folder = arg;
    }
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: %s [--minutes N] [--runs N] FOLDER\n", argv[0]);
    return 2;
  }
  const std::string self = kelvo::JoinPath(kelvo::ProgramFolder(), "bench_decoders");
  const std::string tag = std::to_string(minutes) + "min";
  const std::string source = folder + "/source-" + tag + ".wav";
  if (!Exists(source)) {
    std::printf("making %d minutes of CD audio...\n", minutes);
    WriteSourceWav(source, minutes);
  }
  const std::string flac = folder + "/image-" + tag + ".flac";
  const std::string wv = folder + "/image-" + tag + ".wv";
  const std::string ape = folder + "/image-" + tag + ".ape";
  if (!Exists(flac)) Spawn({"flac", "-s", "-f", source, "-o", flac});
  if (!Exists(wv)) Spawn({"wavpack", "-q", "-y", source, "-o", wv});
  if (!Exists(ape)) {
    std::printf("encoding with jmac...\n");
    Spawn({"jmac", "c2", source, ape});
  }
  const std::string out = folder + "/engine.wav";
  const std::string ref = folder + "/reference.wav";
  std::vector<Contest> contests = {
      {"FLAC", "flac", flac, {"flac", "-s", "-f", "-d", flac, "-o", ref}, "flac -d"},
      // flac -d checks the MD5 signature; the same work asked of the engine.
      {"FLAC, MD5 checked", "flac-md5", flac, {"flac", "-s", "-f", "-d", flac, "-o", ref}, "flac -d"},
      {"WavPack", "wv", wv, {"wvunpack", "-q", "-y", wv, "-o", ref}, "wvunpack"},
      {"Monkey's Audio", "ape", ape, {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", ape, ref}, "ffmpeg"},
      // libMACDll.so has FFmpeg check every frame's checksum; the same work
      // asked of the ffmpeg program.
      {"Monkey's Audio, checksums checked",
       "ape",
       ape,
       {"ffmpeg", "-nostdin", "-v", "error", "-y", "-err_detect", "crccheck+explode", "-i", ape, ref},
       "ffmpeg -err_detect crccheck"},
  };
  std::printf("%d minutes of CD audio, %d runs each, medians (wall time; CPU time in brackets)\n\n", minutes, runs);
  std::printf("| Format | Engine | Reference | Engine / reference |\n|---|---|---|---|\n");
  for (const Contest& contest : contests) {
    std::vector<double> engineWall, engineCpu, referenceWall, referenceCpu;
    for (int run = 0; run < runs; ++run) {
      // The two take turns going first, so neither always meets the other's
      // dirty pages being written back.
      for (int turn = 0; turn < 2; ++turn) {
        if ((run + turn) % 2 == 0) {
          Timing t = Spawn({self, "--decode", contest.codec, contest.image, out});
          engineWall.push_back(t.wall);
          engineCpu.push_back(t.cpu);
        } else {
          Timing t = Spawn(contest.reference);
          referenceWall.push_back(t.wall);
          referenceCpu.push_back(t.cpu);
        }
      }
      if (run == 0 && WavData(out) != WavData(ref)) {
        std::fprintf(stderr, "%s: the engine's samples differ from %s's\n", contest.format, contest.referenceName);
        return 1;
      }
      ::unlink(out.c_str());
      ::unlink(ref.c_str());
    }
    const double ew = Median(engineWall), ec = Median(engineCpu);
    const double rw = Median(referenceWall), rc = Median(referenceCpu);
    std::printf("| %s | %.2f s (%.2f s) | %s: %.2f s (%.2f s) | %.2f (%.2f) |\n", contest.format, ew, ec,
                contest.referenceName, rw, rc, ew / rw, ec / rc);
  }
  return 0;
}
