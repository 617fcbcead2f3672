#include "support/ape_fixture.h"

#include <stdexcept>

#include "support/quiet_process.h"

namespace kelvo::test {

std::string MissingEncoder() {
  if (FindInPath("jmac").empty())
    return "the Monkey's Audio encoder jmac is not installed (Debian package libjmac-java; scripts/setup installs it)";
  if (FindInPath("java").empty())
    return "no Java runtime to run jmac (Debian package default-jre-headless; scripts/setup installs it)";
  return "";
}

ApeFixture MakeApe(const TempDir& dir, const std::string& name, const PcmFormat& format, int64_t blocks, int level,
                   Signal signal) {
  ApeFixture fixture{format, SynthesisePcm(format, blocks, signal), ""};
  fixture.path = EncodeApe(dir, name, format, fixture.pcm, level);
  return fixture;
}

std::string EncodeApe(const TempDir& dir, const std::string& name, const PcmFormat& format, const std::string& pcm,
                      int level) {
  std::string path = dir / name;
  std::string wav = dir.Write(name + ".wav", WavFile(format, pcm));
  std::string log = dir / (name + ".jmac.log");
  int status = RunQuiet({"jmac", "c" + std::to_string(level / 1000), wav, path}, log);
  if (status != 0 || ReadFile(path).empty())
    throw std::runtime_error("jmac could not encode " + name + ": " + ReadFile(log));
  return path;
}

std::string FfmpegDecode(const TempDir& dir, const std::string& apePath, int bits) {
  std::string format = bits == 8 ? "u8" : bits == 16 ? "s16le" : "s24le";
  std::string raw = apePath + ".ffmpeg.raw";
  std::string log = dir / "ffmpeg.log";
  int status = RunQuiet({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", apePath, "-f", format, raw}, log);
  if (status != 0) throw std::runtime_error("ffmpeg could not decode " + apePath + ": " + ReadFile(log));
  return ReadFile(raw);
}

}  // namespace kelvo::test
