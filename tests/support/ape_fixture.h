// Monkey's Audio fixtures made by the tests: PCM synthesised in code and
// encoded with the encoder of Debian's libjmac-java (`jmac`, run with the
// machine's Java), and FFmpeg's own decode of a file as the reference.
//
// jmac (version 1.74, writing format 3.99) takes plain PCM WAV files of 8, 16
// or 24 bits with one or two channels. It refuses more channels ("Input File
// Unsupported Channel Count") and 32-bit samples ("Input File Unsupported Bit
// Depth"), so no fixture has those.
#pragma once

#include <string>

#include "support/pcm_fixture.h"
#include "support/temp_dir.h"

namespace kelvo::test {

// Why Monkey's Audio fixtures cannot be made here; "" when they can.
std::string MissingEncoder();

// Skips the running test when the encoder is missing.
#define SKIP_WITHOUT_JMAC()                                                    \
  do {                                                                         \
    if (std::string why = MissingEncoder(); !why.empty()) GTEST_SKIP() << why; \
  } while (false)

struct ApeFixture {
  PcmFormat format;
  std::string pcm;   // the PCM that went in
  std::string path;  // the .ape file
};

// Synthesises `blocks` blocks in the format, encodes them at the level
// (1000 fast .. 5000 insane) into dir/name, and checks that the encoder made
// the file (it exits with 0 even when it fails). Throws with the encoder's
// output when it did not.
ApeFixture MakeApe(const TempDir& dir, const std::string& name, const PcmFormat& format, int64_t blocks,
                   int level = 2000, Signal signal = Signal::kMusic);

// Encodes the PCM (in the format) at the level into dir/name; throws like
// MakeApe. Returns the path.
std::string EncodeApe(const TempDir& dir, const std::string& name, const PcmFormat& format, const std::string& pcm,
                      int level = 2000);

// FFmpeg's decode of the file as raw PCM of the given width (8, 16, 24).
std::string FfmpegDecode(const TempDir& dir, const std::string& apePath, int bits);

}  // namespace kelvo::test
