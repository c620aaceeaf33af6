// The central command dispatcher, so far for the commands of the board and the game-kind tabs:
// the move chooser's entries and Cancel, the shogi hand pieces of the player bars, and switching
// the game kind. Every other command only repaints until its screen exists.
#include <cstddef>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/session/game_session.h"
#include "core/shell_services.h"
#include "records/game_files.h"
#include "records/record_import.h"
#include "screens/game/board_input.h"
#include "shell/pending_hooks.h"

namespace {
constexpr CommandId lastTabCommand = chessTabCommand + 2;
constexpr CommandId chooserCancelCommand = 98;
constexpr CommandId firstChooserCommand = 100;
constexpr CommandId firstHandCommand = 281;        // the side to move's hand pieces, P L N S G B R
constexpr CommandId firstHandPremoveCommand = 291; // the waiting side's, as premoves
constexpr CommandId handKinds = 7;

bool within(CommandId id, CommandId first, CommandId count)
{
    return id >= first && id < first + count;
}

// A hand piece of the side not to move, chosen for a premove.
void handPremove(std::int32_t kind)
{
    if (localControlledSide() < 0 && twoPlayerPremovesAllowed())
        matchSeats[seatPremoveSide] = 1 - (livePosition.sideToMove == 1 ? 1 : 0);
    if (localControlledSide() < 0) return;
    const std::int32_t square = firstHandSquare + kind;
    if (selectedSquare >= 0 && selectedSquare != square) selectedSquare = -1;
    onBoardClick(square);
}
} // namespace

void runCommand(CommandId id)
{
    if (id < 0 || textEntryOpen() || sessionLoadPending() || loadBackupHeld()) return;
    if (id == saveGameCommand) return runSaveGameCommand();
    if (id == openGameCommand) return runOpenGameCommand();
    const bool linkGameShown = matchSeats[seatLinkGame] >= 0;
    if (id >= chessTabCommand && id <= lastTabCommand) {
        const auto kind = static_cast<GameKind>(id - chessTabCommand);
        if (!linkGameShown && kind != gameKind) switchGame(kind, gameMode);
    } else if (id == chooserCancelCommand) {
        clearBoardInput();
        return;
    } else if (id >= firstChooserCommand && static_cast<std::size_t>(id - firstChooserCommand) < moveChooser.size()) {
        playMove(moveChooser[static_cast<std::size_t>(id - firstChooserCommand)]);
        return;
    } else if (within(id, firstHandCommand, handKinds)) {
        onBoardClick(firstHandSquare + (id - firstHandCommand));
        return;
    } else if (within(id, firstHandPremoveCommand, handKinds)) {
        handPremove(id - firstHandPremoveCommand);
        return;
    }
    requestRepaint();
}
