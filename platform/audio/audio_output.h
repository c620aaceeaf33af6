// Sound output: one SDL2 audio device playing signed 16-bit little-endian mono samples at
// 44.1 kHz from a queue. Without a device every call is silent; nothing here ever fails.
// Open and close on one thread; play and stop from any thread in between.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr int audioSampleRate = 44100;

// Opens the default output device; false when there is none, and the program stays silent.
bool openAudioOutput();
// Cuts off whatever plays and plays the samples (S16LE mono, 44.1 kHz) instead.
void playAudio(const std::uint8_t* samples, std::size_t bytes);
// Cuts off whatever plays.
void stopAudio();
// Closes the device; play and stop are silent again afterwards.
void closeAudioOutput();
// Bytes still waiting in the device's queue (0 without a device).
std::size_t queuedAudioBytes();

} // namespace platform
