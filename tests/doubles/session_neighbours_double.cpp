// The position editor and Link client as the game session sees them.
#include "tests/doubles/recording.h"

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
