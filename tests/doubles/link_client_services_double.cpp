// The Link client as the game session sees it.
#include "tests/doubles/recording.h"

bool linkClientConnected()
{
    return serviceReplies.linkClientConnected;
}

void queueClientLine(std::string line)
{
    serviceCalls.clientLines.push_back(std::move(line));
}
