// What the engine's tests share: a file source that makes its PCM in code,
// with knobs for the ways a decoder can behave, a recorder of a sink's
// events with a pump that delivers them on the test thread, and a run
// through the WAV writer that cannot hang the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/au_exception.h"
#include "audio/au_file_in.h"
#include "audio/au_output.h"
#include "audio/wave_out.h"
#include "platform/message_loop.h"
#include "platform/ui_calls.h"

namespace kelvo::test {

// The byte at an offset of the synthetic PCM.
inline uint8_t PatternByte(int64_t offset) { return static_cast<uint8_t>(offset * 7 + offset / 251); }

inline std::string Pattern(int64_t from, int64_t count) {
  std::string bytes(static_cast<size_t>(count), '\0');
  for (int64_t i = 0; i < count; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(PatternByte(from + i));
  return bytes;
}

class SyntheticSource : public TAuFileIn {
 public:
  // A source that announces `size` bytes (-1: unknown) and delivers
  // `delivered` bytes of the pattern (or of `data` when set).
  SyntheticSource(int64_t size, int64_t delivered, uint32_t channels = 2, uint32_t bits = 16, uint32_t rate = 44100)
      : size_(size), delivered_(delivered), channels_(channels), bits_(bits), rate_(rate) {
    SetFileName("synthetic");
  }
  ~SyntheticSource() override { ShutDown(); }

  // Most bytes one block delivers.
  uint32_t blockBytes = 4096;
  // Delivered instead of the pattern when not empty.
  std::string data;
  // OpenSource raises this when not empty.
  std::string openError;
  // Every read raises this when not empty.
  std::string readError;
  // Blocks still allowed before reads wait; -1 for no limit. A waiting read
  // goes on when the test allows more or releaseWhen() holds.
  std::atomic<int> blocksAllowed{-1};
  std::function<bool()> releaseWhen;
  // Called on the worker thread before each block.
  std::function<void()> onBlock;

  std::atomic<int> opens{0};
  std::atomic<int> closes{0};
  std::atomic<int> reads{0};

  void Allow(int blocks) { blocksAllowed += blocks; }
  // Waits until a read is waiting at the gate.
  bool WaitUntilWaiting(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!waiting_) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Test access to the counters a decoder keeps.
  void SetPosition(int64_t position) { FPosition = position; }
  void SetSize(int64_t size) { FSize = size; }

 protected:
  void OpenSource() override {
    std::lock_guard lock(FOpenLock);
    if (FOpenCount > 0) return;
    if (!openError.empty()) throw EAuException(openError);
    FChannels = channels_;
    FBitsPerSample = bits_;
    FSampleRate = rate_;
    FSize = size_;
    FSourceValid = true;
    produced_ = 0;
    FOpenCount = 1;
    ++opens;
  }

  void CloseSource() override {
    std::lock_guard lock(FOpenLock);
    if (FOpenCount == 0) return;
    FOpenCount = 0;
    ++closes;
  }

  void DoReadData(const uint8_t*& Buffer, uint32_t& Bytes) override {
    ++reads;
    if (onBlock) onBlock();
    WaitAtGate();
    if (!readError.empty()) throw EAuException(readError);
    int64_t total = data.empty() ? delivered_ : static_cast<int64_t>(data.size());
    auto count = static_cast<uint32_t>(std::clamp<int64_t>(total - produced_, 0, std::min(Bytes, blockBytes)));
    buffer_ = data.empty() ? Pattern(produced_, count) : data.substr(static_cast<size_t>(produced_), count);
    produced_ += count;
    Buffer = reinterpret_cast<const uint8_t*>(buffer_.data());
    Bytes = count;
  }

  bool DoSeek(int64_t& sampleNum) override {
    produced_ = sampleNum * FrameSize();
    return true;
  }

 private:
  void WaitAtGate() {
    for (;;) {
      int allowed = blocksAllowed;
      if (allowed < 0) return;
      if (allowed > 0 && blocksAllowed.compare_exchange_weak(allowed, allowed - 1)) return;
      if (releaseWhen && releaseWhen()) return;
      waiting_ = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      waiting_ = false;
    }
  }

  int64_t size_;
  int64_t delivered_;
  uint32_t channels_, bits_, rate_;
  int64_t produced_ = 0;
  std::string buffer_;
  std::atomic<bool> waiting_{false};
};

// Delivers pending user-interface calls until the condition holds or the
// time-out passes; returns the condition.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    ProcessMessages();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    WaitForUiCall(std::chrono::milliseconds(5));
  }
}

inline void PumpFor(std::chrono::milliseconds time) {
  PumpUntil([] { return false; }, time);
}

// Records a sink's events as "P<progress>", "E:<error text>" and "D", read
// when the handler runs.
struct EventRecorder {
  std::vector<std::string> events;
  std::function<void()> onDone;

  explicit EventRecorder(TAuOutput& sink) {
    sink.SetOnProgress([this, &sink](TComponent* sender) {
      EXPECT_EQ(sender, &sink);
      EXPECT_TRUE(IsUiThread());
      events.push_back("P" + std::to_string(sink.Progress()));
    });
    sink.SetOnThreadException([this, &sink](TComponent*) { events.push_back("E:" + sink.ErrorText()); });
    sink.SetOnDone([this](TComponent*) {
      EXPECT_TRUE(IsUiThread());
      events.push_back("D");
      if (onDone) onDone();
    });
  }

  int Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
  int Dones() const { return Count("D"); }
  bool WaitForDones(int n) {
    return PumpUntil([&] { return Dones() >= n; });
  }
};

// Runs the source once through a fresh WAV writer into wavPath and returns
// its events without the progress ones; nothing when the run has not ended
// within the time-out. The writer, its recorder and the source are then left
// behind (they leak) instead of being waited for, so that a run stuck in a
// system call fails the test rather than hanging it.
inline std::optional<std::vector<std::string>> RunOrAbandon(
    std::unique_ptr<TAuInput> source, const std::string& wavPath,
    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  auto writer = std::make_unique<TWaveOut>();
  auto recorder = std::make_unique<EventRecorder>(*writer);
  writer->SetFileName(wavPath);
  writer->SetInput(source.get());
  writer->Run();
  if (!PumpUntil([&] { return recorder->Dones() >= 1; }, timeout)) {
    (void)writer.release();
    (void)recorder.release();
    (void)source.release();
    return std::nullopt;
  }
  writer.reset();
  std::vector<std::string> events = recorder->events;
  std::erase_if(events, [](const std::string& event) { return event[0] == 'P'; });
  return events;
}

}  // namespace kelvo::test
