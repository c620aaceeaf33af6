// The audio output as the tests' world provides it (platform/audio/audio_output.h): every call is
// recorded, from whichever thread makes it; nothing is played. resetRecordedAudio() empties the
// record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class AudioCallKind { Open, Play, Stop, Close };

struct AudioCall {
    AudioCallKind kind = AudioCallKind::Open;
    const std::uint8_t* samples = nullptr; // Play: what was handed over
    std::size_t bytes = 0;
};

// A copy of the calls so far.
std::vector<AudioCall> recordedAudioCalls();
// Waits until at least count calls have been made; false when they did not come (a hang).
bool waitForAudioCalls(std::size_t count);
void resetRecordedAudio();
