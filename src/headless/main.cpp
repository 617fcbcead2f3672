// kelvo-batch: the batch of the tester without a window, for servers,
// scripts and timers.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>

#include "headless/batch_options.h"
#include "headless/batch_session.h"
#include "platform/own_files.h"
#include "platform/paths.h"
#include "platform/ui_calls.h"

namespace {

constexpr int kExitStopped = 130;

kelvo::StopSignals stopSignals;

// The first signal acts as Stop; a second one while stopping ends the
// program at once, still removing the temporary files it made.
void RequestStop(int) {
  if (stopSignals.count) {
    kelvo::RemoveOwnFilesNow();
    ::_exit(kExitStopped);
  }
  if (stopSignals.count < 1000) stopSignals.count = stopSignals.count + 1;
}

// Closing the terminal or the ssh session (SIGHUP) stops like Ctrl+C.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[]) {
  std::setlocale(LC_TIME, "");  // NOLINT(concurrency-mt-unsafe): no other thread runs yet
  std::string error;
  auto options = kelvo::ParseBatchOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "kelvo-batch: %s\nTry 'kelvo-batch --help'.\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(kelvo::BatchUsage().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::puts("kelvo-batch " KELVO_VERSION);
    return 0;
  }
  kelvo::MarkUiThread();
  // Started with SIGCHLD ignored, the verifier's exit status would be lost.
  std::signal(SIGCHLD, SIG_DFL);
  CatchStopSignals();
  kelvo::BatchStreams streams;
  streams.progress = ::isatty(STDERR_FILENO);
  return kelvo::RunHeadlessBatch(*options, kelvo::ProgramFolder(), streams, stopSignals);
}
