// What the decoder tests share: running a decoder through the whole engine
// (TWaveOut writes its PCM into a WAV file on its worker thread, the events
// are delivered on the test thread), checking the file it wrote, and
// making the decoder libraries missing for a while.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/au_input.h"
#include "audio/decoders/library_search.h"
#include "audio/synthetic_source.h"
#include "audio/wave_out.h"
#include "platform/paths.h"
#include "platform/shared_library.h"
#include "support/pcm_fixture.h"
#include "support/temp_dir.h"
#include "support/wav_file.h"

namespace kelvo::test {

// The encoder's input: extensible for what the plain header cannot carry.
inline std::string InputWav(const PcmFormat& format, const std::string& pcm) {
  return format.channels > 2 || format.bits > 16 ? ExtensibleWavFile(format, pcm) : WavFile(format, pcm);
}

// One format of a table of formats, with the encoder's extra arguments.
struct FormatCase {
  const char* name;
  PcmFormat format;
  std::vector<std::string> args;
};
inline void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

struct Unpacked {
  std::vector<std::string> events;  // "E:<text>" and "D", in order (no progress)
  std::string error;                // the text of the error event; "" when none
  std::string file;                 // the WAV file's bytes
  WavInfo wav;
};

// Runs the source through a fresh TWaveOut into wavPath and waits for the
// done event.
Unpacked Unpack(TAuInput& source, const std::string& wavPath);

// The run passed without an error, the header tells the format and the
// file's real length, and the samples equal pcm.
void ExpectWav(const Unpacked& run, const PcmFormat& format, const std::string& pcm);

// The run failed with exactly this message, and nothing else was reported.
void ExpectFailure(const Unpacked& run, const std::string& message);

// While it lives, no decoder library can be found; afterwards the real
// search is back.
class MissingLibraries {
 public:
  MissingLibraries();
  ~MissingLibraries();
  MissingLibraries(const MissingLibraries&) = delete;
  MissingLibraries& operator=(const MissingLibraries&) = delete;
};

// While it lives, the library of this file name is looked for at path
// instead.
class LibraryInPlaceOf {
 public:
  LibraryInPlaceOf(std::string fileName, std::string path);
  ~LibraryInPlaceOf();
  LibraryInPlaceOf(const LibraryInPlaceOf&) = delete;
  LibraryInPlaceOf& operator=(const LibraryInPlaceOf&) = delete;
};

// Bytes cut or changed in a copy of a file.
std::string Truncated(const std::string& bytes, double keep);
std::string Damaged(const std::string& bytes, size_t from, size_t count);

inline Unpacked Unpack(TAuInput& source, const std::string& wavPath) {
  Unpacked run;
  {
    TWaveOut writer;
    EventRecorder recorder(writer);
    writer.SetFileName(wavPath);
    writer.SetInput(&source);
    writer.Run();
    EXPECT_TRUE(recorder.WaitForDones(1)) << "the run did not end";
    for (const std::string& event : recorder.events) {
      if (event[0] == 'P') continue;
      run.events.push_back(event);
      if (event.rfind("E:", 0) == 0) run.error = event.substr(2);
    }
  }
  run.file = ReadFile(wavPath);
  run.wav = ParseWav(run.file);
  return run;
}

inline void ExpectWav(const Unpacked& run, const PcmFormat& format, const std::string& pcm) {
  EXPECT_EQ(run.events, std::vector<std::string>{"D"});
  ASSERT_TRUE(run.wav.valid);
  EXPECT_EQ(run.wav.channels, format.channels);
  EXPECT_EQ(run.wav.sampleRate, static_cast<uint32_t>(format.sampleRate));
  EXPECT_EQ(run.wav.bitsPerSample, format.bits);
  EXPECT_EQ(run.wav.riffSize, run.file.size() - 8);
  EXPECT_EQ(run.wav.dataOffset + run.wav.dataSize, run.file.size());
  EXPECT_EQ(PcmDifference(run.wav.data, pcm), "");
}

inline void ExpectFailure(const Unpacked& run, const std::string& message) {
  EXPECT_EQ(run.events, (std::vector<std::string>{"E:" + message, "D"}));
}

inline MissingLibraries::MissingLibraries() {
  SetLibrarySearch([](const std::string&) { return std::string(); });
}

inline MissingLibraries::~MissingLibraries() { SetLibrarySearch(nullptr); }

inline LibraryInPlaceOf::LibraryInPlaceOf(std::string fileName, std::string path) {
  SetLibrarySearch([fileName, path](const std::string& name) {
    return name == fileName ? path : LocateLibrary(ProgramFolder(), name);
  });
}

inline LibraryInPlaceOf::~LibraryInPlaceOf() { SetLibrarySearch(nullptr); }

inline std::string Truncated(const std::string& bytes, double keep) {
  return bytes.substr(0, static_cast<size_t>(static_cast<double>(bytes.size()) * keep));
}

inline std::string Damaged(const std::string& bytes, size_t from, size_t count) {
  std::string copy = bytes;
  for (size_t i = from; i < from + count && i < copy.size(); ++i) copy[i] = static_cast<char>(copy[i] ^ 0x5A);
  return copy;
}

}  // namespace kelvo::test
