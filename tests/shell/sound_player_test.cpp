// The sound player through a recording audio output: volume steps, the volume-0 and sound-off
// rules, the single request slot (only the newest request plays), stopping, and the thread's end.
#include <gtest/gtest.h>

#include <memory>

#include "shell/sound/sound_player.h"
#include "tests/doubles/recording_audio.h"

namespace {
class SoundPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetRecordedAudio();
        lastSoundId = -1;
        lastSoundTime = 0;
    }
    void TearDown() override { stopSoundPlayer(*player); }

    std::int32_t pending()
    {
        std::lock_guard<std::mutex> hold(player->lock);
        return player->pendingSoundCode;
    }

    // The samples of the image the code names, as handed to the audio output.
    AudioCall playOf(SoundId id, int step)
    {
        const auto& image = player->sounds.images[static_cast<std::size_t>(id)][static_cast<std::size_t>(step)];
        return {AudioCallKind::Play, image.data() + wavHeaderBytes, image.size() - wavHeaderBytes};
    }

    std::unique_ptr<SoundPlayer> player = std::make_unique<SoundPlayer>();
};

void expectCalls(const std::vector<AudioCall>& calls, const std::vector<AudioCall>& expected)
{
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].kind, expected[i].kind);
        EXPECT_EQ(calls[i].samples, expected[i].samples);
        EXPECT_EQ(calls[i].bytes, expected[i].bytes);
    }
}
} // namespace

TEST(SoundVolume, StepsOfTheVolume)
{
    const struct {
        int volume;
        int step;
    } cases[] = {{1, 1}, {4, 1}, {5, 1}, {14, 1}, {15, 2}, {50, 5}, {84, 8}, {85, 9}, {94, 9}, {95, 10}, {100, 10}};
    for (const auto& c : cases) EXPECT_EQ(soundVolumeStep(c.volume), c.step) << c.volume;
}

TEST_F(SoundPlayerTest, RequestsFollowTheVolumeAndTheSoundSwitch)
{
    const struct {
        SoundId id;
        int volume;
        bool soundOff;
        std::int32_t code; // what waits for the thread afterwards
        bool stamped;      // the meter's last sound is this one
    } cases[] = {
        {3, 14, false, 3 * 11 + 1, true},  {3, 15, false, 3 * 11 + 2, true}, {29, 100, false, 29 * 11 + 10, true},
        {0, 1, false, 1, true},            {3, 0, false, -1, false},         {3, 80, true, -1, false},
        {30, 80, false, -1, false},        {-1, 80, false, -1, false},
    };
    std::uint64_t now = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.volume));
        player->pendingSoundCode = noSoundRequest;
        lastSoundId = -1;
        requestSound(*player, c.id, c.volume, c.soundOff, ++now);
        EXPECT_EQ(pending(), c.code);
        EXPECT_EQ(lastSoundId, c.stamped ? c.id : -1);
        if (c.stamped) {
            EXPECT_EQ(lastSoundTime, now);
        }
    }
    // Switching the sound off asks for silence; an effect the table does not have asks for nothing.
    postSoundRequest(*player, 5, 0);
    EXPECT_EQ(pending(), stopSoundCode);
    postSoundRequest(*player, 30, 0);
    EXPECT_EQ(pending(), stopSoundCode);
}

TEST_F(SoundPlayerTest, OnlyTheNewestOfTwoQuickRequestsPlays)
{
    // Both wait while the thread is still rendering: the second replaces the first.
    requestSound(*player, 4, 100, false, 1);
    requestSound(*player, 1, 50, false, 2);
    startSoundPlayer(*player);
    ASSERT_TRUE(waitForAudioCalls(2));
    EXPECT_EQ(player->soundsRendered.load(), 1);
    stopSoundPlayer(*player);
    EXPECT_FALSE(player->thread.joinable());
    expectCalls(recordedAudioCalls(), {{AudioCallKind::Open}, playOf(1, 5), {AudioCallKind::Stop}, {AudioCallKind::Close}});
}

TEST_F(SoundPlayerTest, RequestsPlayInTurnAndTheSwitchSilencesAtOnce)
{
    startSoundPlayer(*player);
    requestSound(*player, 12, 100, false, 1);
    ASSERT_TRUE(waitForAudioCalls(2));
    requestSound(*player, 8, 30, false, 2);
    ASSERT_TRUE(waitForAudioCalls(3));
    // The sound switched off while it plays: the stop goes straight through.
    postSoundRequest(*player, 8, 0);
    ASSERT_TRUE(waitForAudioCalls(4));
    expectCalls(recordedAudioCalls(), {{AudioCallKind::Open}, playOf(12, 10), playOf(8, 3), {AudioCallKind::Stop}});
}

TEST_F(SoundPlayerTest, StopJoinsTheThreadAndDropsWhatWaits)
{
    startSoundPlayer(*player);
    ASSERT_TRUE(waitForAudioCalls(1));
    {
        // A request left waiting when the stop comes is not played.
        std::lock_guard<std::mutex> hold(player->lock);
        player->stop = 1;
        player->pendingSoundCode = 2 * soundCodesPerEffect + 10;
    }
    stopSoundPlayer(*player);
    EXPECT_FALSE(player->thread.joinable());
    expectCalls(recordedAudioCalls(), {{AudioCallKind::Open}, {AudioCallKind::Stop}, {AudioCallKind::Close}});

    // Stopping again, or a player never started, touches nothing.
    stopSoundPlayer(*player);
    auto idle = std::make_unique<SoundPlayer>();
    stopSoundPlayer(*idle);
    EXPECT_EQ(recordedAudioCalls().size(), 3u);
}
