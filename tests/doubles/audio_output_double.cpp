#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/audio/audio_output.h"
#include "tests/doubles/recording_audio.h"

namespace {
// Only a hang waits this long.
constexpr std::chrono::seconds hangGuard{60};

std::mutex audioLock;
std::condition_variable audioCalled;
std::vector<AudioCall> audioCalls;

void record(AudioCallKind kind, const std::uint8_t* samples = nullptr, std::size_t bytes = 0)
{
    {
        std::lock_guard<std::mutex> hold(audioLock);
        audioCalls.push_back({kind, samples, bytes});
    }
    audioCalled.notify_all();
}
} // namespace

std::vector<AudioCall> recordedAudioCalls()
{
    std::lock_guard<std::mutex> hold(audioLock);
    return audioCalls;
}

bool waitForAudioCalls(std::size_t count)
{
    std::unique_lock<std::mutex> hold(audioLock);
    return audioCalled.wait_for(hold, hangGuard, [&] { return audioCalls.size() >= count; });
}

void resetRecordedAudio()
{
    std::lock_guard<std::mutex> hold(audioLock);
    audioCalls.clear();
}

namespace platform {

bool openAudioOutput()
{
    record(AudioCallKind::Open);
    return true;
}

void playAudio(const std::uint8_t* samples, std::size_t bytes)
{
    record(AudioCallKind::Play, samples, bytes);
}

void stopAudio()
{
    record(AudioCallKind::Stop);
}

void closeAudioOutput()
{
    record(AudioCallKind::Close);
}

} // namespace platform
