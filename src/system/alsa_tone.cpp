/*
 * Plays a sine tone through ALSA. ToneSamples builds mono signed 16-bit samples with short fades
 * at both ends, and PlayTone opens the playback device, writes the samples and waits until they
 * have played. Every failure, from bad arguments to a missing device or a write that cannot
 * recover, ends in false; the Pcm owner closes the device on each path.
 */
#include "system/alsa_tone.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace kelvo {

namespace {

// Half of the 16-bit full scale, which leaves headroom.
constexpr double kAmplitude = 0.5 * 32767;
constexpr int kFadeMs = 5;
constexpr unsigned kLatencyUs = 100000;

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

// ALSA prints its errors to standard error; a missing sound card is normal
// here and not worth a word.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Opens without waiting for a busy device, then writes blocking.
Pcm OpenPlayback(const std::string& device) {
  snd_lib_error_set_handler(IgnoreAlsaError);
  snd_pcm_t* handle = nullptr;
  // The non-blocking open returns at once when the device is busy, instead of waiting for it.
  if (snd_pcm_open(&handle, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  Pcm pcm(handle);
  // Back to blocking, so snd_pcm_writei waits for room instead of returning early.
  if (snd_pcm_nonblock(handle, 0) < 0) return nullptr;
  // One channel; resampling allowed; a latency of 100000 µs is 0.1 s.
  if (snd_pcm_set_params(handle, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kToneSampleRate,
                         1 /* resample */, kLatencyUs) < 0) {
    return nullptr;
  }
  return pcm;
}

bool WriteAll(snd_pcm_t* pcm, const std::vector<int16_t>& samples) {
  size_t done = 0;
  while (done < samples.size()) {
    snd_pcm_sframes_t written = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
    if (written < 0) {
      // Recovery covers errors such as an underrun, with error messages suppressed (the last
      // argument); then the write is tried again.
      if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) return false;
      continue;
    }
    done += static_cast<size_t>(written);
  }
  // Drain blocks until every queued sample has played, so the call returns only after the tone.
  return snd_pcm_drain(pcm) >= 0;
}

}  // namespace

std::vector<int16_t> ToneSamples(int frequencyHz, int durationMs, int sampleRate) {
  if (frequencyHz <= 0 || durationMs <= 0 || sampleRate <= 0) return {};
  // The 64-bit product keeps sampleRate times durationMs from overflowing int. At 48000 Hz, 200 ms
  // gives 9600 samples and a 240-sample fade.
  size_t count = static_cast<size_t>(int64_t{sampleRate} * durationMs / 1000);
  // Capping the fade at half the count keeps the two fades from overlapping in very short tones.
  size_t fade = std::min(count / 2, static_cast<size_t>(int64_t{sampleRate} * kFadeMs / 1000));
  std::vector<int16_t> samples(count);
  const double step = 2 * std::numbers::pi * frequencyHz / sampleRate;
  for (size_t i = 0; i < count; ++i) {
    double gain = 1.0;
    size_t edge = std::min(i, count - 1 - i);
    // The gain rises linearly from 0 at the first and last samples to 1 at fade samples from
    // either end.
    if (edge < fade) gain = static_cast<double>(edge) / static_cast<double>(fade);
    samples[i] = static_cast<int16_t>(std::lround(kAmplitude * gain * std::sin(step * static_cast<double>(i))));
  }
  return samples;
}

bool PlayTone(int frequencyHz, int durationMs, const std::string& device) {
  std::vector<int16_t> samples = ToneSamples(frequencyHz, durationMs);
  if (samples.empty()) return false;
  Pcm pcm = OpenPlayback(device);
  return pcm && WriteAll(pcm.get(), samples);
}

}  // namespace kelvo
