// The sound player: one thread that renders every effect at start and then plays the newest
// request. A request is one number written under a lock, so callers never wait on sound; a newer
// request replaces one the thread has not taken yet. Playback goes to the audio output
// (platform/audio/audio_output.h), which the program links; the tests link a recording one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/shell_services.h"
#include "shell/sound/sound_synth.h"

// pendingSoundCode: none waiting; 0 stops playback; otherwise id x 11 + level step.
inline constexpr std::int32_t noSoundRequest = -1;
inline constexpr std::int32_t stopSoundCode = 0;
inline constexpr std::int32_t soundCodesPerEffect = soundVolumeSteps + 1;

struct SoundPlayer {
    // Written by the sound thread before soundsRendered is set, read-only afterwards.
    RenderedSounds sounds;
    std::atomic<std::uint8_t> soundsRendered{0};
    std::mutex lock;
    std::condition_variable wake;
    // Under lock.
    std::int32_t pendingSoundCode = noSoundRequest;
    std::uint8_t stop = 0;
    std::thread thread;
};

extern SoundPlayer soundPlayer;

// The last effect asked for and when (tickCount ms), for the sound meter; UI thread.
extern std::int32_t lastSoundId; // -1 none yet
extern std::uint64_t lastSoundTime;

// The level step of a volume 0..100: 1 below 5, else (volume + 5) / 10, at most 10.
int soundVolumeStep(std::int32_t volume);

// Asks the sound thread to play effect id (0..29) at the volume's step, or to stop what plays
// when the volume is 0. Any other id asks for nothing.
void postSoundRequest(SoundPlayer& player, SoundId id, std::int32_t volume);
// What playSound does with the settings: nothing at volume 0 or with sound off; otherwise the
// request, and the effect and time stamped for the sound meter.
void requestSound(SoundPlayer& player, SoundId id, std::int32_t volume, bool soundOff, std::uint64_t now);

// Body of the sound thread: renders the effects, then serves requests until stopped.
void soundThreadLoop(SoundPlayer& player);
// Opens the audio output (none means silence) and starts the sound thread; stop asks it to end,
// joins it and closes the output. Stopping a player that was never started does nothing.
void startSoundPlayer(SoundPlayer& player);
void stopSoundPlayer(SoundPlayer& player);
