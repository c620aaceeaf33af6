#include "platform/audio/audio_output.h"

#include <SDL.h>

namespace platform {

namespace {
// Samples per device buffer: about 23 ms, short enough that a new sound starts at once.
constexpr Uint16 deviceBufferSamples = 1024;

// Set by openAudioOutput before the sound thread starts, cleared by closeAudioOutput after it
// is joined; 0 while there is no device.
SDL_AudioDeviceID device = 0;
} // namespace

bool openAudioOutput()
{
    if (device != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = audioSampleRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = deviceBufferSamples;
    // No callback: the device plays from its queue, and SDL converts to what the hardware takes.
    wanted.callback = nullptr;
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void playAudio(const std::uint8_t* samples, std::size_t bytes)
{
    if (device == 0) return;
    SDL_ClearQueuedAudio(device);
    if (samples && bytes > 0 && bytes <= SDL_MAX_UINT32) SDL_QueueAudio(device, samples, static_cast<Uint32>(bytes));
}

void stopAudio()
{
    if (device != 0) SDL_ClearQueuedAudio(device);
}

void closeAudioOutput()
{
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::size_t queuedAudioBytes()
{
    return device == 0 ? 0 : SDL_GetQueuedAudioSize(device);
}

} // namespace platform
