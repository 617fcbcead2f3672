/*
 * Starts the verifier and writes its lines in the process log. RunConsole wraps StartConsole in a
 * message loop that waits until the done callback fills an outcome, then copies its output,
 * findings and exit status out. LogConsoleDone belongs only after a verifier that started.
 */
#include "batch/console_runner.h"

#include <optional>

#include "platform/message_loop.h"

namespace kelvo {

int StartConsole(VerifierProcess& process, const std::string& verifierPath, const std::string& cuePath,
                 const VerifierOptions& options, const LogLines* log, VerifierProcess::Done done) {
  if (log) log->AddStamped(kStampClose, " RunConsole -> run arcue");
  int error = process.Start(verifierPath, cuePath, options, std::move(done));
  if (error != 0 && log) {
    log->AddStamped(kStampClose, " RunConsole -> error create process");
    log->AddLine("ErrorCode - " + std::to_string(error));
  }
  return error;
}

void LogConsoleDone(const LogLines* log) {
  if (log) log->AddStamped(kStampClose, " RunConsole -> arcue / done");
}

bool RunConsole(const std::string& verifierPath, const std::string& cuePath, std::string& output,
                const ConsoleOptions& options, const LogLines* log, int* exitCode, std::string* findings) {
  VerifierProcess process;
  std::optional<VerifierOutcome> outcome;
  VerifierOptions verifierOptions{options.lowPriority, findings != nullptr};
  auto done = [&outcome](VerifierOutcome ended) { outcome = std::move(ended); };
  // On a start error RunConsole returns false at once, without waiting, and leaves output
  // untouched.
  if (StartConsole(process, verifierPath, cuePath, verifierOptions, log, done) != 0) return false;
  // Messages are processed before outcome is checked, so a done callback already queued is handled
  // before WaitMessage blocks.
  for (;;) {
    ProcessMessages();
    if (outcome) break;
    WaitMessage();
  }
  output += outcome->output;
  if (findings) *findings += outcome->findings;
  if (exitCode) *exitCode = outcome->exitCode;
  LogConsoleDone(log);
  return true;
}

}  // namespace kelvo
