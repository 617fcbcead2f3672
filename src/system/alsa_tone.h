// Tones on the sound card through ALSA, for the beeps when a batch is done.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

inline constexpr int kToneSampleRate = 48000;

// A sine tone as mono 16-bit samples, with short fades against clicks.
std::vector<int16_t> ToneSamples(int frequencyHz, int durationMs, int sampleRate = kToneSampleRate);

// Plays the tone on the ALSA device and returns when it has been played.
// Without the device, or when it fails, nothing is played or printed and the
// result is false; an absent device fails at once.
bool PlayTone(int frequencyHz, int durationMs, const std::string& device = "default");

}  // namespace kelvo
