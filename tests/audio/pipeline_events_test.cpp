// The pipeline's events and stops, driven through the WAV writer with
// sources made in the tests.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "audio/wave_out.h"
#include "support/temp_dir.h"
#include "synthetic_source.h"

namespace kelvo::test {
namespace {

using Events = std::vector<std::string>;

void ExpectAuError(const std::function<void()>& fn, const std::string& message) {
  try {
    fn();
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const EAuException& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override { writer_->SetFileName(path_); }

  // A source of four blocks of 4096 bytes whose reads wait for the test.
  static std::unique_ptr<SyntheticSource> GatedSource(int64_t size = 4 * 4096) {
    auto source = std::make_unique<SyntheticSource>(size, size);
    source->blocksAllowed = 0;
    return source;
  }

  TempDir dir_;
  std::string path_ = dir_ / "KelvoTMP.wav";
  std::unique_ptr<TWaveOut> writer_ = std::make_unique<TWaveOut>();
  EventRecorder events_{*writer_};
};

TEST_F(PipelineTest, ProgressEventsOfAFirstAndALaterRun) {
  auto source = GatedSource();
  writer_->SetInput(source.get());
  // The first run posts nothing for 0 %: the stored value starts at 0. The
  // 100 % event comes before the done event.
  writer_->Run();
  for (size_t block = 1; block <= 4; ++block) {
    source->Allow(1);
    ASSERT_TRUE(PumpUntil([&] { return events_.events.size() >= block; }));
  }
  ASSERT_TRUE(events_.WaitForDones(1));
  EXPECT_EQ(events_.events, (Events{"P25", "P50", "P75", "P100", "D"}));

  // A later run begins with 0 %: the stored value still holds 100.
  events_.events.clear();
  writer_->Run();
  ASSERT_TRUE(PumpUntil([&] { return events_.events.size() >= 1; }));
  for (size_t block = 1; block <= 4; ++block) {
    source->Allow(1);
    ASSERT_TRUE(PumpUntil([&] { return events_.events.size() >= block + 1; }));
  }
  ASSERT_TRUE(events_.WaitForDones(1));
  EXPECT_EQ(events_.events, (Events{"P0", "P25", "P50", "P75", "P100", "D"}));
}

TEST_F(PipelineTest, ProgressRoundsHalvesToEven) {
  SyntheticSource source(8, 8);
  EXPECT_EQ(writer_->Progress(), 0);  // no input
  writer_->SetInput(&source);
  struct Case {
    int64_t position, size;
    int32_t progress;
  };
  for (Case c : {Case{1, 8, 12}, Case{3, 8, 38}, Case{5, 8, 62}, Case{4, 8, 50}, Case{1, 3, 33}, Case{8, 8, 100},
                 Case{0, 0, 0}, Case{5, -1, -1}, Case{5, int64_t{1} << 32, 0}, Case{5, (int64_t{1} << 33) - 1, -1}}) {
    source.SetPosition(c.position);
    source.SetSize(c.size);
    EXPECT_EQ(writer_->Progress(), c.progress) << c.position << "/" << c.size;
  }
}

TEST_F(PipelineTest, RunRefusesWhileBusyAndWithoutInput) {
  ExpectAuError([&] { writer_->Run(); }, "Input is not assigned");
  auto source = GatedSource();
  writer_->SetInput(source.get());
  writer_->Run();
  ExpectAuError([&] { writer_->Run(); }, "Component is Busy");
  source->blocksAllowed = -1;
  ASSERT_TRUE(events_.WaitForDones(1));
  EXPECT_EQ(events_.Dones(), 1);
}

TEST_F(PipelineTest, SynchronousStopReturnsAfterTheRunWithoutLaterEvents) {
  auto source = GatedSource(8 * 4096);
  source->blocksAllowed = 3;
  source->releaseWhen = [&] { return writer_->StopIssued(); };
  writer_->SetInput(source.get());
  writer_->Run();
  ASSERT_TRUE(source->WaitUntilWaiting());
  ASSERT_TRUE(PumpUntil([&] { return events_.events.size() >= 3; }));
  writer_->Stop(false);
  EXPECT_FALSE(writer_->Busy());
  EXPECT_FALSE(source->Busy());
  const size_t atStop = events_.events.size();
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(events_.events.size(), atStop);
  EXPECT_EQ(events_.Dones(), 0);
  // The file holds the four blocks written, with matching sizes.
  std::string file = ReadFile(path_);
  ASSERT_EQ(file.size(), 44u + 4 * 4096);
  EXPECT_EQ(GetLE32(reinterpret_cast<const uint8_t*>(file.data()) + 40), 4u * 4096);
}

TEST_F(PipelineTest, SettingInputDuringARunRestartsWithTheNewSource) {
  auto first = GatedSource(1 << 20);
  first->releaseWhen = [&] { return writer_->StopIssued(); };
  SyntheticSource second(30000, 30000);
  writer_->SetInput(first.get());
  writer_->Run();
  ASSERT_TRUE(first->WaitUntilWaiting());
  writer_->SetInput(&second);
  ASSERT_TRUE(events_.WaitForDones(1));
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(events_.Dones(), 1);  // none for the stopped run
  EXPECT_FALSE(first->Busy());
  std::string file = ReadFile(path_);
  ASSERT_EQ(file.size(), 44u + 30000);
  EXPECT_TRUE(file.substr(44) == Pattern(0, 30000));
}

TEST_F(PipelineTest, SettingInputToNoneDuringARunStopsAndFails) {
  auto source = GatedSource();
  source->releaseWhen = [&] { return writer_->StopIssued(); };
  writer_->SetInput(source.get());
  writer_->Run();
  ASSERT_TRUE(source->WaitUntilWaiting());
  ExpectAuError([&] { writer_->SetInput(nullptr); }, "Input is not assigned");
  EXPECT_EQ(writer_->Input(), nullptr);
  EXPECT_FALSE(writer_->Busy());
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(events_.Dones(), 0);
}

// The calling thread's CPU time.
std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TEST_F(PipelineTest, WaitingForTheWorkerSleepsInsteadOfSpinning) {
  // The worker sits in a slow block while the test thread stops the run
  // synchronously, or shuts the writer down, and waits for it.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"synchronous stop", [&] { writer_->Stop(false); }},
      {"shutdown", [&] { writer_.reset(); }},
  };
  for (const auto& [name, wait] : cases) {
    SCOPED_TRACE(name);
    SyntheticSource source(1 << 20, 1 << 20);
    source.onBlock = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    writer_->SetInput(&source);
    writer_->Run();
    ASSERT_TRUE(PumpUntil([&] { return source.reads >= 1; }));
    const auto wallStart = std::chrono::steady_clock::now();
    const auto cpuStart = ThreadCpuTime();
    wait();
    const auto cpu = ThreadCpuTime() - cpuStart;
    const auto wall = std::chrono::steady_clock::now() - wallStart;
    EXPECT_LT(cpu, wall * 3 / 10) << "CPU " << cpu.count() << " ns in " << wall.count() << " ns";
    EXPECT_FALSE(source.Busy());
  }
  EXPECT_EQ(events_.Dones(), 0);
}

TEST_F(PipelineTest, RestartRightAfterASynchronousStopIsNeverLost) {
  // The restart inside the Input setter comes right after the stopped run
  // ended, often before its worker has parked. Each round must end with the
  // new run's done event.
  SyntheticSource quick(4096, 4096);
  for (int round = 1; round <= 30; ++round) {
    SCOPED_TRACE(round);
    auto slow = GatedSource(1 << 20);
    slow->releaseWhen = [&] { return writer_->StopIssued(); };
    writer_->SetInput(slow.get());
    writer_->Run();
    ASSERT_TRUE(slow->WaitUntilWaiting());
    writer_->SetInput(&quick);
    ASSERT_TRUE(events_.WaitForDones(round));
  }
}

TEST_F(PipelineTest, SynchronousStopOfARunJustAskedForWaitsForItAndSilencesIt) {
  // The worker may not even have begun the run when the stop comes. The
  // sources hold their first block until the stop is issued.
  struct Case {
    const char* name;
    std::function<void(SyntheticSource&)> start;
    int dones;  // before the next run
  };
  bool first = true;
  const Case cases[] = {
      {"right after Run",
       [&](SyntheticSource& source) {
         source.blocksAllowed = 0;
         writer_->Run();
         writer_->Stop(false);
       },
       0},
      {"inside the done handler",
       [&](SyntheticSource& source) {
         first = true;
         events_.onDone = [&] {
           if (!std::exchange(first, false)) return;
           source.blocksAllowed = 0;
           writer_->Run();
           writer_->Stop(false);
         };
         writer_->Run();
         ASSERT_TRUE(events_.WaitForDones(1));
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticSource source(8192, 8192);
    source.releaseWhen = [&] { return writer_->StopIssued(); };
    writer_->SetInput(&source);
    events_.events.clear();
    c.start(source);
    EXPECT_FALSE(writer_->Busy());
    EXPECT_EQ(source.closes, source.opens);
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(events_.Dones(), c.dones);
    // The next run is delivered its done.
    source.blocksAllowed = -1;
    writer_->Run();
    EXPECT_TRUE(events_.WaitForDones(c.dones + 1));
    events_.onDone = nullptr;
  }
}

TEST_F(PipelineTest, RunFromInsideOnDoneStartsTheNextRun) {
  SyntheticSource source(8192, 8192);
  writer_->SetInput(&source);
  int restarts = 0;
  events_.onDone = [&] {
    if (restarts++ == 0) writer_->Run();
  };
  writer_->Run();
  ASSERT_TRUE(events_.WaitForDones(2));
  EXPECT_EQ(source.opens, 2);
  EXPECT_EQ(events_.Count("E:Component is Busy"), 0);
}

TEST_F(PipelineTest, DestroyingTheWriterMidRunStopsWithoutDone) {
  auto source = GatedSource(1 << 20);
  // The writer stays whole while its destruction stops the run.
  source->releaseWhen = [w = writer_.get()] { return w->StopIssued(); };
  writer_->SetInput(source.get());
  writer_->Run();
  ASSERT_TRUE(source->WaitUntilWaiting());
  writer_.reset();
  EXPECT_FALSE(source->Busy());
  EXPECT_EQ(source->closes, source->opens);
  PumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(events_.Dones(), 0);
  // The file was completed with the sizes of what had been written.
  std::string file = ReadFile(path_);
  ASSERT_GE(file.size(), 44u);
  EXPECT_EQ(GetLE32(reinterpret_cast<const uint8_t*>(file.data()) + 40), file.size() - 44);
}

TEST_F(PipelineTest, DestroyingTheInputClearsItAndStopsTheRun) {
  auto source = GatedSource(1 << 20);
  writer_->SetInput(source.get());
  writer_->Run();
  ASSERT_TRUE(source->WaitUntilWaiting());
  source->blocksAllowed = -1;
  source.reset();
  EXPECT_EQ(writer_->Input(), nullptr);
  EXPECT_FALSE(writer_->Busy());
  PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(events_.Dones(), 0);

  // And while idle.
  SyntheticSource idle(100, 100);
  writer_->SetInput(&idle);
  {
    SyntheticSource other(100, 100);
    writer_->SetInput(&other);
  }
  EXPECT_EQ(writer_->Input(), nullptr);
}

// A stream on a full disk: every write fails with ENOSPC.
class FullDisk : public TStream {
 public:
  int64_t Read(void*, size_t) noexcept override { return 0; }
  int64_t Write(const void*, size_t) noexcept override {
    errno = ENOSPC;
    return -1;
  }
  int64_t Seek(int64_t offset, TSeekOrigin) noexcept override { return offset == 0 ? 0 : -1; }
  int64_t Size() noexcept override { return 0; }
};

TEST_F(PipelineTest, FailuresEndTheRunWithTheErrorThenDone) {
  struct Case {
    const char* name;
    std::function<void(SyntheticSource&, TWaveOut&)> arrange;
    std::string error;
  };
  FullDisk full;
  const Case cases[] = {
      {"source fails when opened", [](SyntheticSource& s, TWaveOut&) { s.openError = "The library is missing"; },
       "The library is missing"},
      // A source that fails on every read does not keep the run going.
      {"source fails on every read", [](SyntheticSource& s, TWaveOut&) { s.readError = "Corrupt frame"; },
       "Corrupt frame"},
      {"disk full", [&](SyntheticSource&, TWaveOut& w) { w.SetStream(&full); }, std::strerror(ENOSPC)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticSource source(1 << 20, 1 << 20);
    writer_->SetFileName(path_);
    c.arrange(source, *writer_);
    writer_->SetInput(&source);
    events_.events.clear();
    writer_->Run();
    ASSERT_TRUE(events_.WaitForDones(1));
    std::erase_if(events_.events, [](const std::string& e) { return e[0] == 'P'; });
    EXPECT_EQ(events_.events, (Events{"E:" + c.error, "D"}));
    EXPECT_EQ(writer_->ErrorText(), c.error);
    EXPECT_LE(source.reads, 1);
    EXPECT_FALSE(source.Busy());
    // The next Run clears the error text.
    source.openError.clear();
    source.readError.clear();
    writer_->SetStream(nullptr);
    writer_->SetFileName(path_);
    events_.events.clear();
    writer_->Run();
    EXPECT_EQ(writer_->ErrorText(), "");
    ASSERT_TRUE(events_.WaitForDones(1));
  }
}

}  // namespace
}  // namespace kelvo::test
