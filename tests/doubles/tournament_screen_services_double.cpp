#include "tests/doubles/recording.h"

void runLinkTabCommand(CommandId command)
{
    serviceCalls.linkTabCommands.push_back(command);
}
