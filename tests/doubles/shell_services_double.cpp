#include "tests/doubles/recording.h"

ShellWindow fakeMainWindow{1};
WindowHandle mainWindow = nullptr;
std::uint8_t sceneDirty = 0;
std::uint8_t boardDirty = 0;
ScreenState screenState = ScreenState::Game;

std::int32_t playAs = 0;
std::int32_t difficulty = 4;
std::uint8_t memeOpenings = 0;
std::int32_t motionLevel = 100;
std::uint8_t reducedMotion = 0;
std::int32_t volume = 60;
std::int32_t dialogueFrequency = 0;
std::uint8_t soundOff = 0;

void postWindowMessage(WindowHandle window, std::uint32_t message)
{
    std::lock_guard<std::mutex> hold(postedMessagesLock);
    serviceCalls.postedMessages.emplace_back(window, message);
}

void requestRepaint()
{
    sceneDirty = 1;
    boardDirty = 1;
    ++serviceCalls.repaints;
}

void requestBoardRepaint()
{
    boardDirty = 1;
    ++serviceCalls.boardRepaints;
}

void playSound(SoundId sound)
{
    serviceCalls.sounds.push_back(sound);
}

void openPositionEntry(std::int32_t kind)
{
    serviceCalls.positionEntries.push_back(kind);
}
