/*
 * Sets up each kelvo-batch test in its own folders. The constructor installs the program, the
 * verifier and the decoder library into a private program folder. WavAlbum, Serve and ServedAlbum
 * write albums into the music folder and register their database entries on the loopback server.
 * Start spawns the program with a fixed environment that points the verifier at that server, sends
 * standard output to a file, and sends standard error to a file or a pseudo-terminal. Finish waits
 * for the process and collects both streams. Each Start must be paired with a Finish, which joins
 * the terminal reader that Start began.
 */
#include "headless/kelvo_batch_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/text_lines.h"
#include "support/cd_album.h"
#include "support/database_response.h"
#include "support/pcm_fixture.h"

namespace kelvo::test {

namespace fs = std::filesystem;

namespace {

// A copy (or a hard link) of a built file in the program folder.
void Install(const std::string& name, const std::string& folder) {
  // The hard link is tried first. If it fails, for example across file systems, the file is
  // copied, replacing any earlier copy.
  fs::path from = fs::path(KELVO_BIN_DIR) / name, to = fs::path(folder) / name;
  std::error_code ec;
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Builds an argv-style array that ends in nullptr and points into the strings' own buffers. The
// strings must stay alive and unresized while the array is in use.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

KelvoBatchTest::KelvoBatchTest() {
  for (auto name : {"kelvo-batch", "arcue", "libMACDll.so"}) Install(name, program_.Path());
}

std::string KelvoBatchTest::WavAlbum(const std::string& folder, uint32_t sectors, uint32_t seed, bool served) {
  music_.Write(folder + "/" + folder + ".wav", WavFile(PcmFormat{}, CdPcm(sectors, seed)));
  // Two tracks, the second starting halfway. For example, 800 sectors gives tracks at 0 and 400.
  std::string cue = music_.Write(folder + "/" + folder + ".cue", CdSheet(folder + ".wav", {0, sectors / 2}));
  if (served) Serve(cue);
  return cue;
}

void KelvoBatchTest::Serve(const std::string& sheetOfWav) {
  // The entry is computed by running arcue from the build folder, so serving keeps working even
  // when a test removes the installed copy. Its path under "/accuraterip/" matches the
  // KELVO_AR_URL given in Start.
  DatabaseEntry entry = DatabaseEntryFor(std::string(KELVO_BIN_DIR) + "/arcue", sheetOfWav);
  LoopbackServer::Reply reply;
  reply.body = entry.body;
  server_.Set("/accuraterip/" + entry.path, reply);
}

std::string KelvoBatchTest::ServedAlbum(const std::string& folder, ImageKind kind, uint32_t sectors) {
  AlbumFiles album = MakeAlbum(music_, folder, kind, sectors, sectors);
  LoopbackServer::Reply reply;
  reply.body = album.entry.body;
  server_.Set("/accuraterip/" + album.entry.path, reply);
  return album.sheet;
}

int KelvoBatchTest::Start(const std::vector<std::string>& args) {
  // A launcher, when set, comes first and becomes argv[0]. posix_spawn does no PATH search, so it
  // must be a full path.
  std::vector<std::string> argv = launcher_;
  argv.push_back(program_ / "kelvo-batch");
  argv.insert(argv.end(), args.begin(), args.end());
  // The environment is built from nothing but these entries. HOME points into outputs_ so that the
  // program never reads the real home folder.
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "KELVO_AR_URL=" + server_.Url() + "/accuraterip",
                                  "KELVO_AR_CACHE=" + cache_.Path(),
                                  "KELVO_AR_TIMEOUT_MS=" + std::to_string(timeoutMs_), "HOME=" + outputs_.Path()};
  if (ctdbOff_) env.push_back("KELVO_CTDB=0");
  env.insert(env.end(), environment_.begin(), environment_.end());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // An empty workingFolder_ leaves the spawned program in the test's own working folder.
  if (!workingFolder_.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder_.c_str());
  // Standard input is /dev/null, so the program never waits on input.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (outputs_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (terminal_) {
    // O_CLOEXEC keeps the master side from being inherited by the program.
    terminalMaster_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(terminalMaster_, 0);
    EXPECT_EQ(::grantpt(terminalMaster_), 0);
    EXPECT_EQ(::unlockpt(terminalMaster_), 0);
    // The test holds the other side open too, so the reader sees no end
    // before the program has opened it.
    terminalSide_ = ::open(::ptsname(terminalMaster_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(terminalSide_, 0);
    // The program writes standard error to the pseudo-terminal's other side.
    posix_spawn_file_actions_adddup2(&actions, terminalSide_, STDERR_FILENO);
    terminalText_.clear();
    // Drained as it comes: a full terminal would block the program.
    terminalReader_ = std::thread([this] {
      char buffer[4096];
      // The loop ends when read returns 0 or -1, which happens once every holder of the other side
      // has closed it.
      for (ssize_t got; (got = ::read(terminalMaster_, buffer, sizeof buffer)) > 0;) terminalText_.append(buffer, got);
    });
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (outputs_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  pid_t pid = 0;
  auto argp = Pointers(argv), envp = Pointers(env);
  int error = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(error, 0);
  // If the spawn failed, pid is still 0 and the EXPECT above has recorded the failure.
  return pid;
}

BatchRun KelvoBatchTest::Finish(int pid) {
  BatchRun run;
  int status = 0;
  waitpid(pid, &status, 0);
  // A process killed by a signal gives -1. Otherwise the status is its exit code.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(outputs_ / "out");
  if (terminalMaster_ >= 0) {
    // The terminal reads EIO once the last holder of its other side closed it.
    ::close(terminalSide_);
    terminalReader_.join();
    ::close(terminalMaster_);
    // Resetting the master to -1 makes a later Finish without a terminal read the err file
    // instead.
    terminalMaster_ = -1;
    run.err = terminalText_;
  } else {
    run.err = ReadFile(outputs_ / "err");
  }
  run.lines = SplitLines(run.out);
  return run;
}

std::vector<std::string> KelvoBatchTest::TemporaryFiles() const {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(music_.Path())) {
    // rfind with position 0 is a prefix test, so any file whose name begins with "KelvoTMP"
    // counts.
    if (entry.path().filename().string().rfind("KelvoTMP", 0) == 0) found.push_back(entry.path());
  }
  return found;
}

}  // namespace kelvo::test
