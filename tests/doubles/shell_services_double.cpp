#include "tests/doubles/recording.h"

ShellWindow fakeMainWindow{1};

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

void copyTextToClipboard(std::u16string_view text)
{
    serviceCalls.clipboardCopies.emplace_back(text);
}
