// kelvo-batch run as a user runs it: a program folder of its own holding the
// program, the verifier and the decoder library, albums made by the test, and
// the database on a loopback server.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/album_fixture.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace kelvo::test {

struct BatchRun {
  int status = -1;
  std::string out, err;
  std::vector<std::string> lines;  // of out
};

class KelvoBatchTest : public ::testing::Test {
 protected:
  KelvoBatchTest();

  // An album of CD audio as a .wav image; served as accurate when asked.
  std::string WavAlbum(const std::string& folder, uint32_t sectors, uint32_t seed, bool served);
  // Serves the database entry of a sheet whose image is a WAV file.
  void Serve(const std::string& sheetOfWav);
  // An album of any image kind, served as accurate; returns its sheet.
  std::string ServedAlbum(const std::string& folder, ImageKind kind, uint32_t sectors);

  // Starts kelvo-batch with the arguments; returns its process id.
  int Start(const std::vector<std::string>& args);
  BatchRun Finish(int pid);
  BatchRun Run(const std::vector<std::string>& args) { return Finish(Start(args)); }

  // Files named KelvoTMP.* anywhere below the music folder.
  std::vector<std::string> TemporaryFiles() const;

  TempDir program_, music_, cache_, outputs_;

 private:
  int terminalMaster_ = -1, terminalSide_ = -1;
  std::thread terminalReader_;
  std::string terminalText_;

 protected:
  LoopbackServer server_;
  // How the program is started: the folder it starts in ("" the test's), a
  // command put before it (a shell that changes a signal's disposition),
  // and the verifier's time-out for the database.
  std::string workingFolder_;
  std::vector<std::string> launcher_;
  int timeoutMs_ = 3000;
  // Standard error on a terminal (a pseudo-terminal the test reads).
  bool terminal_ = false;
  // KELVO_CTDB=0 in the environment: the database on loopback is AccurateRip's only.
  bool ctdbOff_ = true;
  // More of the environment ("NAME=value").
  std::vector<std::string> environment_;
};

}  // namespace kelvo::test
