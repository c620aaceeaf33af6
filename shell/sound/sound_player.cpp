#include "shell/sound/sound_player.h"

#include <algorithm>
#include <cassert>

#include "platform/audio/audio_output.h"

SoundPlayer soundPlayer;
std::int32_t lastSoundId = -1;
std::uint64_t lastSoundTime = 0;

namespace {
bool validSoundId(SoundId id)
{
    return id >= 0 && id < soundEffectCount;
}

void post(SoundPlayer& player, std::int32_t code)
{
    {
        std::lock_guard<std::mutex> hold(player.lock);
        player.pendingSoundCode = code;
    }
    player.wake.notify_one();
}

void play(const SoundPlayer& player, std::int32_t code)
{
    if (code == stopSoundCode) {
        platform::stopAudio();
        return;
    }
    const auto id = static_cast<std::size_t>(code / soundCodesPerEffect);
    const auto step = static_cast<std::size_t>(code % soundCodesPerEffect);
    assert(id < soundEffectCount && step >= 1);
    const std::vector<std::uint8_t>& image = player.sounds.images[id][step];
    platform::playAudio(image.data() + wavHeaderBytes, image.size() - wavHeaderBytes);
}
} // namespace

int soundVolumeStep(std::int32_t volume)
{
    constexpr std::int32_t quietest = 5;
    if (volume < quietest) return 1;
    return std::min(soundVolumeSteps, (volume + 5) / 10);
}

void postSoundRequest(SoundPlayer& player, SoundId id, std::int32_t volume)
{
    // Ids outside the table would index past the images, and -1 x 11 + 10 would read as "none".
    if (!validSoundId(id)) return;
    post(player, volume == 0 ? stopSoundCode : id * soundCodesPerEffect + soundVolumeStep(volume));
}

void requestSound(SoundPlayer& player, SoundId id, std::int32_t volume, bool soundOff, std::uint64_t now)
{
    if (volume == 0 || soundOff || !validSoundId(id)) return;
    postSoundRequest(player, id, volume);
    lastSoundId = id;
    lastSoundTime = now;
}

void soundThreadLoop(SoundPlayer& player)
{
    renderSoundEffects(player.sounds);
    player.soundsRendered.exchange(1);
    for (;;) {
        std::int32_t code = noSoundRequest;
        {
            std::unique_lock<std::mutex> hold(player.lock);
            player.wake.wait(hold, [&] { return player.pendingSoundCode != noSoundRequest || player.stop; });
            if (player.stop) break;
            code = player.pendingSoundCode;
            player.pendingSoundCode = noSoundRequest;
        }
        play(player, code);
    }
    platform::stopAudio();
}

void startSoundPlayer(SoundPlayer& player)
{
    if (player.thread.joinable()) return;
    platform::openAudioOutput();
    {
        std::lock_guard<std::mutex> hold(player.lock);
        player.stop = 0;
    }
    player.thread = std::thread([&player] {
        // Sound is never a failure: a player that cannot render stays silent.
        try {
            soundThreadLoop(player);
        } catch (...) {
            platform::stopAudio();
        }
    });
}

void stopSoundPlayer(SoundPlayer& player)
{
    if (!player.thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(player.lock);
        player.stop = 1;
    }
    player.wake.notify_one();
    player.thread.join();
    platform::closeAudioOutput();
}
