// Albums as users keep them, for end-to-end tests: CD audio synthesised in
// code, stored as a .wav, .flac, .wv (lossless, or hybrid with its .wvc) or
// .ape image with a CUE sheet of two tracks beside it, and the database
// entry that makes the disc check as accurate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/database_response.h"
#include "support/temp_dir.h"

namespace kelvo::test {

enum class ImageKind { kWav, kFlac, kWavPack, kWavPackHybrid, kApe };

struct AlbumFiles {
  std::string sheet;
  std::string image;
  DatabaseEntry entry;  // computed from the audio by arcue
};

// Writes music/folder/<folder>.<ext> and music/folder/<folder>.cue. The
// length in sectors sets the disc's identity: give every album of one test
// its own. Throws when an encoder fails.
AlbumFiles MakeAlbum(const TempDir& music, const std::string& folder, ImageKind kind, uint32_t sectors, uint32_t seed);

// An album kept as one file per track: music/<folder>/NN.<ext> for each
// kind in tracks (track n of the kind tracks[n - 1], each `sectors` long)
// and music/<folder>/<folder>.cue naming them; image is the first track's.
AlbumFiles MakeTrackAlbum(const TempDir& music, const std::string& folder, const std::vector<ImageKind>& tracks,
                          uint32_t sectors, uint32_t seed);

// arcue in the build's output folder.
std::string BuiltArcue();

}  // namespace kelvo::test
