// The audio output on SDL's dummy driver: a new sound replaces the queue rather than joining it,
// stop empties it; and with no driver at all everything is silent and nothing fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio/audio_output.h"

TEST(AudioOutput, PlayReplacesWhatIsQueuedAndStopEmptiesIt)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(platform::openAudioOutput());
    // Seconds of sound, far more than the device takes in the time the test runs.
    const std::vector<std::uint8_t> longSound(4 * 2 * platform::audioSampleRate, 0);
    const std::vector<std::uint8_t> shortSound(2 * platform::audioSampleRate / 10, 0);
    platform::playAudio(longSound.data(), longSound.size());
    EXPECT_GT(platform::queuedAudioBytes(), shortSound.size());
    platform::playAudio(shortSound.data(), shortSound.size());
    EXPECT_LE(platform::queuedAudioBytes(), shortSound.size());
    platform::playAudio(longSound.data(), longSound.size());
    platform::stopAudio();
    EXPECT_EQ(platform::queuedAudioBytes(), 0u);
    platform::closeAudioOutput();
    EXPECT_EQ(platform::queuedAudioBytes(), 0u);
}

TEST(AudioOutput, WithoutADeviceEverythingIsSilent)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(platform::openAudioOutput());
    const std::vector<std::uint8_t> sound(2000, 0);
    platform::playAudio(sound.data(), sound.size());
    EXPECT_EQ(platform::queuedAudioBytes(), 0u);
    platform::stopAudio();
    platform::closeAudioOutput();
}
