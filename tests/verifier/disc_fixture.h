// A whole disc on disk for the program tests: a WAV file of noise and its
// CUE sheet, with what the verifier should find for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disc_id.h"
#include "fixtures.h"

namespace kelvo::arcue::test {

struct DiscShape {
  std::vector<uint32_t> tracks;  // lengths in sectors
  uint32_t hiddenSectors = 0;    // audio before track 1 (INDEX 00 at 0)
  uint32_t pregapSectors = 0;    // PREGAP of track 2: silence not in the file
  uint32_t extraSamples = 0;     // a partial last sector
};

class Disc {
 public:
  // Writes "<folder>/KelvoTMP.wav" and "<folder>/KelvoTMP.cue".
  Disc(const std::string& folder, const DiscShape& shape, uint32_t seed);

  const std::string& Sheet() const { return sheet_; }
  const DiscId& Id() const { return id_; }
  // The sums the tracks should have, computed the plain way.
  const std::vector<TrackSums>& Expected() const { return expected_; }
  // The samples in the file; RewriteAudio writes changed ones back.
  Words& Audio() { return audio_; }
  void RewriteAudio() const;
  // The stream as checked, from audio() as it is now, and where each track
  // starts in it (in samples; a track ends where the next starts).
  Words Stream() const;
  const std::vector<uint64_t>& Starts() const { return starts_; }
  // A database record with every track's v1 or v2 checksum.
  std::string Response(bool v2, uint8_t confidence) const;

 private:
  std::string folder_;
  std::string sheet_;
  DiscShape shape_;
  Words audio_;
  std::vector<uint64_t> starts_;
  DiscId id_;
  std::vector<TrackSums> expected_;
};

}  // namespace kelvo::arcue::test
