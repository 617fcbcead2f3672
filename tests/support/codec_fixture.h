// FLAC and WavPack fixtures made by the tests with the encoders of the
// Debian packages flac and wavpack, and the PCM their own decoders
// (`flac -d`, `wvunpack`) give back, which a decoder must match byte for
// byte.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kelvo::test {

// Encodes the WAV file's bytes into dir/name with `flac` and the extra
// arguments; throws with the encoder's output when it fails.
std::string MakeFlac(const TempDir& dir, const std::string& name, const std::string& wav,
                     const std::vector<std::string>& args = {});

// Encodes the WAV file's bytes into dir/name with `wavpack` and the extra
// arguments (-b and -c make a hybrid file with its .wvc beside it).
std::string MakeWavpack(const TempDir& dir, const std::string& name, const std::string& wav,
                        const std::vector<std::string>& args = {});

// The samples of `flac -d` / `wvunpack` (which takes the .wvc beside the
// file when there is one), from the data chunk of the WAV file they write.
std::string FlacReference(const TempDir& dir, const std::string& path);
std::string WvunpackReference(const TempDir& dir, const std::string& path);

}  // namespace kelvo::test
