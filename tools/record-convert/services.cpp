// The one game-screen text the printable record asks for. The tool has no game screen: the
// record's result line names how the game ended by its game text, or stays blank.
#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/text_tables.h"

std::u16string resultReasonText()
{
    const auto reason = static_cast<int>(livePosition.endReason);
    return reason > 0 && reason < gameTextCount ? gameText(reason) : std::u16string();
}
