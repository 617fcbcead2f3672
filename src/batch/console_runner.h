// The console verifier run on one CUE sheet, with the process log's lines
// of the run: the verification step starts it and goes on when it has ended;
// RunConsole waits for it, processing messages meanwhile.
#pragma once

#include <string>

#include "batch/process_log.h"
#include "batch/verifier_process.h"

namespace kelvo {

// " RunConsole -> run arcue", and when the verifier cannot be started the
// error lines; returns the error number (0 when it started).
int StartConsole(VerifierProcess& process, const std::string& verifierPath, const std::string& cuePath,
                 const VerifierOptions& options, const LogLines* log, VerifierProcess::Done done);
// " RunConsole -> arcue / done", when a started verifier has ended.
void LogConsoleDone(const LogLines* log);

struct ConsoleOptions {
  bool lowPriority = false;  // the verifier runs under SCHED_IDLE
};

// Starts verifierPath with the sheet's absolute path as its only argument
// (no shell), waits for it with messages processed, and appends its whole
// standard output to output. Returns whether the verifier was started and ran to its
// end; exitCode (when given) gets its exit status, or -1 when it did not
// exit normally. With findings given, the verifier is also asked
// (KELVO_FINDINGS_FD=3) for its findings as JSON, which land there.
bool RunConsole(const std::string& verifierPath, const std::string& cuePath, std::string& output,
                const ConsoleOptions& options, const LogLines* log, int* exitCode = nullptr,
                std::string* findings = nullptr);

}  // namespace kelvo
