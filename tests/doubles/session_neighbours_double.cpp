// The persona, mistake review, position editor and Link client as the game session sees them.
#include "tests/doubles/recording.h"

std::int32_t shownLine = 0;
std::int32_t pendingLine = -1;
std::int64_t lineVisibleUntil = 0;
std::int64_t nextIdleAt = 0;
std::int32_t lastIdleLine = 0;

std::int32_t pickDialogueLine(std::int32_t first, std::int32_t count)
{
    serviceCalls.pickedRanges.emplace_back(first, count);
    return serviceReplies.pickedDialogueLine;
}

void sayLine(std::int32_t line, bool force)
{
    serviceCalls.saidLines.emplace_back(line, force);
}

void personaReact()
{
    ++serviceCalls.personaReactions;
}

void jumpToNextMistake()
{
    ++serviceCalls.nextMistakeJumps;
}

std::uint8_t editorActive = 0;
std::string editorBoard;
std::array<std::uint8_t, boardCells> editorPromoted{};
std::string editorHand;
std::int32_t editorSideToMove = 0;
std::int32_t editorPaletteChoice = -1;
std::int32_t editorError = 0;

std::uint8_t applyingRemoteMove = 0;

bool linkClientConnected()
{
    return serviceReplies.linkClientConnected;
}

void queueClientLine(std::string line)
{
    serviceCalls.clientLines.push_back(std::move(line));
}
