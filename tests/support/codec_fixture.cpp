#include "support/codec_fixture.h"

#include <stdexcept>

#include "support/quiet_process.h"
#include "support/wav_file.h"

namespace kelvo::test {
namespace {

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string Run(const TempDir& dir, std::vector<std::string> argv, const std::string& output) {
  const std::string log = dir / (FileName(output) + ".log");
  const std::string tool = argv.front();
  if (RunQuiet(argv, log) != 0 || ReadFile(output).empty()) {
    throw std::runtime_error(tool + " failed on " + output + ": " + ReadFile(log));
  }
  return output;
}

std::string Encode(const TempDir& dir, const std::string& name, const std::string& wav, std::vector<std::string> argv) {
  const std::string input = dir.Write(name + ".in.wav", wav);
  const std::string output = dir / name;
  argv.push_back(input);
  argv.push_back("-o");
  argv.push_back(output);
  return Run(dir, argv, output);
}

std::string DataOf(const std::string& wavPath) {
  WavInfo info = ParseWav(ReadFile(wavPath));
  if (!info.valid) throw std::runtime_error("no WAV data in " + wavPath);
  return info.data;
}

}  // namespace

std::string MakeFlac(const TempDir& dir, const std::string& name, const std::string& wav,
                     const std::vector<std::string>& args) {
  std::vector<std::string> argv{"flac", "-s", "-f"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Encode(dir, name, wav, argv);
}

std::string MakeWavpack(const TempDir& dir, const std::string& name, const std::string& wav,
                        const std::vector<std::string>& args) {
  std::vector<std::string> argv{"wavpack", "-q", "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Encode(dir, name, wav, argv);
}

std::string FlacReference(const TempDir& dir, const std::string& path) {
  return DataOf(Run(dir, {"flac", "-s", "-f", "-d", path, "-o", path + ".ref.wav"}, path + ".ref.wav"));
}

std::string WvunpackReference(const TempDir& dir, const std::string& path) {
  return DataOf(Run(dir, {"wvunpack", "-q", "-y", path, "-o", path + ".ref.wav"}, path + ".ref.wav"));
}

}  // namespace kelvo::test
