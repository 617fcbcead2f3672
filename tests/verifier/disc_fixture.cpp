#include "disc_fixture.h"

#include <cstdio>
#include <fstream>

namespace kelvo::arcue::test {
namespace {

std::string Time(uint64_t sectors) {
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(sectors / 75 / 60),
                static_cast<unsigned>(sectors / 75 % 60), static_cast<unsigned>(sectors % 75));
  return text;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace

Disc::Disc(const std::string& folder, const DiscShape& shape, uint32_t seed)
    : folder_(folder), sheet_(folder + "/KelvoTMP.cue"), shape_(shape) {
  std::string cue = "REM made by the verifier tests\r\nFILE \"KelvoTMP.wav\" WAVE\r\n";
  uint64_t fileSectors = shape.hiddenSectors;
  uint64_t streamSectors = shape.hiddenSectors;
  std::vector<uint64_t> starts;  // in the stream, sectors
  for (size_t t = 0; t < shape.tracks.size(); ++t) {
    char line[64];
    std::snprintf(line, sizeof line, "  TRACK %02zu AUDIO\r\n", t + 1);
    cue += line;
    if (t == 0 && shape.hiddenSectors > 0) cue += "    INDEX 00 00:00:00\r\n";
    if (t == 1 && shape.pregapSectors > 0) {
      cue += "    PREGAP " + Time(shape.pregapSectors) + "\r\n";
      streamSectors += shape.pregapSectors;
    }
    cue += "    INDEX 01 " + Time(fileSectors) + "\r\n";
    starts.push_back(streamSectors);
    fileSectors += shape.tracks[t];
    streamSectors += shape.tracks[t];
  }
  audio_ = Noise(fileSectors * kSector + shape.extraSamples, seed);
  WriteFile(sheet_, cue);
  RewriteAudio();

  const Words stream = Stream();
  std::vector<uint32_t> offsets;
  for (size_t t = 0; t < starts.size(); ++t) {
    starts_.push_back(starts[t] * kSector);
    uint64_t end = t + 1 < starts.size() ? starts[t + 1] * kSector : stream.size();
    expected_.push_back(ReferenceSums(stream, starts[t] * kSector, end, t == 0, t + 1 == starts.size()));
    offsets.push_back(static_cast<uint32_t>(starts[t]));
  }
  id_ = ComputeDiscId(offsets, static_cast<uint32_t>(stream.size() / kSector));
}

// PREGAP silence put in, the last sector filled up.
Words Disc::Stream() const {
  uint64_t cut = (shape_.hiddenSectors + shape_.tracks[0]) * kSector;
  Words stream(audio_.begin(), audio_.begin() + static_cast<std::ptrdiff_t>(cut));
  stream.resize(stream.size() + shape_.pregapSectors * kSector, 0);
  stream.insert(stream.end(), audio_.begin() + static_cast<std::ptrdiff_t>(cut), audio_.end());
  stream.resize((stream.size() + kSector - 1) / kSector * kSector, 0);
  return stream;
}

void Disc::RewriteAudio() const { WriteFile(folder_ + "/KelvoTMP.wav", WavBytes(audio_)); }

std::string Disc::Response(bool v2, uint8_t confidence) const {
  std::vector<uint32_t> checksums;
  for (const TrackSums& s : expected_) checksums.push_back(v2 ? s.v2 : s.v1);
  return RecordBytes(MakeRecord(id_.id1, id_.id2, id_.cddb, checksums, confidence));
}

}  // namespace kelvo::arcue::test
