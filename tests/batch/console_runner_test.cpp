/*
 * Calls RunConsole directly with small shell scripts as the verifier, and checks what it passes to
 * them, what it reads back and what it writes to a TLogFile. The arguments are the verifier path,
 * the sheet, a string to fill with the output, an options value whose first field asks for low
 * priority, and an optional log. A findings string can be passed too, and it changes only how the
 * findings descriptor is named.
 */
#include "batch/console_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/message_loop.h"
#include "support/temp_dir.h"

namespace kelvo {
namespace {

// dir_ is declared before log_, so the folder exists when the log file inside it is opened.
class ConsoleRunner : public ::testing::Test {
 protected:
  // A stand-in verifier: a shell script with the given body.
  std::string Verifier(const std::string& body) {
    std::string path = dir_.Write("arcue", "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::string Log() const { return test::ReadFile(dir_ / "log.txt"); }

  test::TempDir dir_;
  TLogFile log_{dir_ / "log.txt"};
};

// The sheet's absolute path is the verifier's only argument (a relative
// one counts from the current folder), so a name that starts with '-' is
// never taken for an option; the findings descriptor is named in the
// environment, and only when findings are asked for.
TEST_F(ConsoleRunner, PassesTheAbsoluteSheetAloneAndCollectsTheOutput) {
  // The script prints its argument count, each argument in brackets, the descriptor variable and a
  // line containing a tab.
  std::string verifier = Verifier(
      "printf 'argc=%s\\n' \"$#\"; printf '[%s]\\n' \"$@\"; printf 'fd=%s\\n' \"$KELVO_FINDINGS_FD\"; "
      "printf 'tab\\there\\n'");
  std::string here = std::filesystem::current_path();
  struct Case {
    std::string sheet, passed;
  } cases[] = {{dir_ / "Bl\xC3\xA4nk \"quoted\" $HOME `x` 'q'.cue", dir_ / "Bl\xC3\xA4nk \"quoted\" $HOME `x` 'q'.cue"},
               {"--json.cue", here + "/--json.cue"}};
  for (const Case& c : cases) {
    std::string output;
    EXPECT_TRUE(RunConsole(verifier, c.sheet, output, {}, &log_));
    EXPECT_EQ(output, "argc=1\n[" + c.passed + "]\nfd=\ntab\there\n");
    std::string findings;
    output.clear();
    // When findings are asked for, KELVO_FINDINGS_FD is 3; otherwise it is empty.
    EXPECT_TRUE(RunConsole(verifier, c.sheet, output, {}, &log_, nullptr, &findings));
    EXPECT_EQ(output, "argc=1\n[" + c.passed + "]\nfd=3\ntab\there\n");
  }
  std::string logged = Log();
  EXPECT_NE(logged.find("] RunConsole -> run arcue\r\n"), std::string::npos) << logged;
  EXPECT_NE(logged.find("] RunConsole -> arcue / done\r\n"), std::string::npos) << logged;
}

TEST_F(ConsoleRunner, OutputOfAnySizeIsReadWhole) {
  // The sizes are empty, both sides of 2400, 4800 and 1 MiB, so the output must not be cut at any
  // read boundary.
  for (size_t size : {size_t(0), size_t(2399), size_t(2400), size_t(2401), size_t(4800), size_t(1) << 20}) {
    std::string verifier = Verifier("head -c " + std::to_string(size) + " /dev/zero | tr '\\0' 'x'");
    std::string output;
    ASSERT_TRUE(RunConsole(verifier, "a.cue", output, {}, nullptr));
    EXPECT_EQ(output, std::string(size, 'x')) << size;
  }
}

TEST_F(ConsoleRunner, ProcessesMessagesWhileTheVerifierRuns) {
  std::string verifier = Verifier("sleep 0.5; echo done");
  HeadlessMessageLoop loop;
  int calls = 0;
  loop.SetHook([&] { ++calls; });
  SetMessageLoop(&loop);
  std::string output;
  RunConsole(verifier, "a.cue", output, {}, nullptr);
  SetMessageLoop(nullptr);
  EXPECT_EQ(output, "done\n");
  // At least three hook calls during a half-second run show that RunConsole turns the message loop
  // while it waits.
  EXPECT_GE(calls, 3);
}

TEST_F(ConsoleRunner, MissingVerifierLogsTheErrorNumber) {
  std::string output;
  EXPECT_FALSE(RunConsole(dir_ / "arcue", "a.cue", output, {}, &log_));
  EXPECT_EQ(output, "");
  std::string logged = Log();
  EXPECT_NE(logged.find("] RunConsole -> error create process\r\nErrorCode - 2\r\n"), std::string::npos) << logged;
}

TEST_F(ConsoleRunner, LowPriorityRunsTheVerifierUnderTheIdlePolicy) {
  // chrt -p $$ prints the scheduling policy of the script's own process.
  std::string verifier = Verifier("chrt -p $$");
  std::string output;
  ASSERT_TRUE(RunConsole(verifier, "a.cue", output, {true}, nullptr));
  EXPECT_NE(output.find("SCHED_IDLE"), std::string::npos) << output;
  output.clear();
  ASSERT_TRUE(RunConsole(verifier, "a.cue", output, {false}, nullptr));
  EXPECT_NE(output.find("SCHED_OTHER"), std::string::npos) << output;
}

TEST_F(ConsoleRunner, StandardInputIsEmpty) {
  // cat would block on open input; getting only 'end' shows that standard input reaches end of
  // file at once.
  std::string verifier = Verifier("cat; echo end");
  std::string output;
  ASSERT_TRUE(RunConsole(verifier, "a.cue", output, {}, nullptr));
  EXPECT_EQ(output, "end\n");
}

}  // namespace
}  // namespace kelvo
