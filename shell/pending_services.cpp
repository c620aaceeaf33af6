// The program's stand-ins for what the game logic asks of the game screens, the tournament
// screens and the Link client, until those parts exist; their data is defined in core. Board
// input and the command dispatcher are screens/game's own.
#include "core/game_screen_services.h"
#include "core/position_editor_services.h"
#include "core/shell_services.h"
#include "core/tournament_screen_services.h"

void resetPanelCounters() {}

void runLinkTabCommand(CommandId) {}
