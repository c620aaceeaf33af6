#include "screens/tournament/game_handoff.h"

#include <algorithm>
#include <cstddef>

#include "core/link_client_services.h"
#include "core/live_game.h"
#include "core/session/game_clock.h"
#include "core/session/game_session.h"
#include "core/session/session_engine.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "core/tournament_screen_services.h"
#include "screens/tournament/organiser_screen.h"
#include "screens/tournament/tournament_commands.h"
#include "screens/tournament/tournament_widgets.h"
#include "shell/pending_hooks.h"
#include "shell/tournament_seams.h"
#include "tournament/tourney_journal.h"
#include "tournament/tourney_labels.h"
#include "tournament/tourney_operations.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"

std::int32_t tournamentGameRevision = 0;
std::int64_t tournamentGameEndTick = 0;

namespace {

bool validPlayer(std::int32_t player)
{
    return player >= 0 && static_cast<std::size_t>(player) < currentTourney.players.size();
}

std::int32_t aiLevelOf(std::int32_t player)
{
    return validPlayer(player) ? currentTourney.players[static_cast<std::size_t>(player)].aiLevel : 0;
}

bool playerWithdrawn(std::int32_t player)
{
    return validPlayer(player) && currentTourney.players[static_cast<std::size_t>(player)].withdrawn != 0;
}

bool playableHere(std::int32_t g)
{
    if (g < 0 || static_cast<std::size_t>(g) >= currentTourney.games.size() || followingRemoteTourney != 0) return false;
    const TourneyGame& game = currentTourney.games[static_cast<std::size_t>(g)];
    if (game.bout < 0 || static_cast<std::size_t>(game.bout) >= currentTourney.bouts.size()) return false;
    if (game.white < 0 || game.black < 0 || game.result != TourneyResult::None || game.live != 0) return false;
    if (playerWithdrawn(game.white) || playerWithdrawn(game.black)) return false;
    if (isTeamTourney(currentTourney) &&
        (teamWithdrawn(currentTourney, seatEntrant(currentTourney, game, 0)) ||
         teamWithdrawn(currentTourney, seatEntrant(currentTourney, game, 1))))
        return false;
    return true;
}

void setClocks(const TimeControl& control)
{
    const std::int64_t baseMs = static_cast<std::int64_t>(control.baseSeconds) * 1000;
    timeControlOn = control.baseSeconds >= 1 || control.byoyomiSeconds >= 1 ? 1 : 0;
    clockMs = {baseMs, baseMs};
    incrementMs = control.incrementSeconds * 1000;
    byoyomiMs = static_cast<std::int64_t>(control.byoyomiSeconds) * 1000;
    lastClockTick = 0;
    moveTree[0].clock = {baseMs, baseMs};
    timeControlText = timeControlOn != 0 ? tourneyClockLabel(control, false) : uiText(21);
}

void clearGameAtBoard()
{
    matchSeats[seatEngineMatch] = -1;
    sideEngine = {0, 0};
    aiGameAtBoard = 0;
    aiMoveWaiting = 0;
}

// The tournament result of the ended game at the board: 1 a draw, else 0 or 2 by who won.
std::int32_t boardResult(const TourneyGame& game)
{
    if (livePosition.result == GameResult::Draw) return 1;
    const int winnerSide = livePosition.result == GameResult::FirstWins ? 0 : 1;
    const std::int32_t winner = playingOrder(game)[static_cast<std::size_t>(winnerSide)];
    return winner == game.white ? 0 : 2;
}

void recordBoardResult(std::int64_t now)
{
    const std::int32_t g = matchSeats[seatEngineMatch];
    if (g < 0 || static_cast<std::size_t>(g) >= currentTourney.games.size()) return;
    const std::int32_t result = boardResult(currentTourney.games[static_cast<std::size_t>(g)]);
    const RecordStatus status = recordResult(g, result, tournamentGameRevision, true);
    if (status == RecordStatus::Recorded) {
        resultFlashTick = now;
        resultFlashGame = g;
    } else if (result == 1 && status == RecordStatus::Invalid) {
        knockoutDrawTick = now;
    }
}

bool organiserInFront()
{
    return screenState == ScreenState::Tournament || screenState == ScreenState::Spectator;
}

void startNextAiGame()
{
    // In schedule order, not by table: an earlier round first, the third-place match before the
    // final, whichever table each sits at.
    std::vector<std::int32_t> games = tabledGames();
    std::stable_sort(games.begin(), games.end(), [](std::int32_t x, std::int32_t y) {
        return gameScheduleKey(currentTourney, x) < gameScheduleKey(currentTourney, y);
    });
    for (const std::int32_t g : games) {
        const TourneyGame& game = currentTourney.games[static_cast<std::size_t>(g)];
        if (game.live != 0 || game.result != TourneyResult::None || aiLevelOf(game.white) == 0 ||
            aiLevelOf(game.black) == 0)
            continue;
        const ScreenState shown = screenState;
        startTournamentGame(g, true);
        screenState = shown;
        return;
    }
}

} // namespace

void startTournamentGame(std::int32_t g, bool byAiChain)
{
    if (!playableHere(g)) return;
    const TourneyGame& game = currentTourney.games[static_cast<std::size_t>(g)];
    const TimeControl control = tourneyPresetValues(currentTourney.timeControl);

    updateClock();
    stashGame();
    const std::int32_t userPlayAs = playAs;
    playAs = 0;
    newGame(currentTourney.gameKind, GameMode::TwoPlayers);
    playAs = userPlayAs;
    setClocks(control);

    matchSeats[seatEngineMatch] = g;
    tournamentGameRevision = static_cast<std::int32_t>(game.revision);
    tournamentGameEndTick = 0;
    aiGameAtBoard = byAiChain ? 1 : 0;
    aiMoveWaiting = 0;

    const std::array<std::int32_t, 2> order = playingOrder(game);
    for (std::size_t side = 0; side < 2; ++side) {
        sideEngine[side] = aiLevelOf(order[side]);
        linkPlayerNames[side] = playerLabel(order[side]);
    }
    // The board faces the only person; checkers keeps its reversed orientation.
    const bool onlyBlackPerson = sideEngine[0] > 0 && sideEngine[1] == 0;
    boardFlipped = static_cast<std::uint8_t>((currentTourney.gameKind == GameKind::Checkers) != onlyBlackPerson);

    screenState = ScreenState::Game;
    postEngineJob(false);
    playSound(soundCastling);
    requestRepaint();
}

void returnToTournamentScreen()
{
    clearGameAtBoard();
    if (screenState != ScreenState::Spectator) {
        screenState = ScreenState::Tournament;
        tournamentTab = 1;
        matchesFilter = 0;
    }
    requestRepaint();
}

void setRunAiMatches(bool on)
{
    runAiMatches = on ? 1 : 0;
    if (!on || aiMoveWaiting == 0) return;
    aiMoveWaiting = 0;
    lastClockTick = sessionNow(); // the wait is not charged to the clock
    postEngineJob(false);
}

void tournamentTick()
{
    followSaveAndLeave();
    const std::int64_t now = sessionNow();
    if (matchSeats[seatEngineMatch] >= 0 && livePosition.result != GameResult::Running) {
        if (tournamentGameEndTick == 0) {
            tournamentGameEndTick = now;
            recordBoardResult(now);
        }
        const std::int64_t pause = aiGameAtBoard != 0 ? aiGameReturnMs : gameReturnMs;
        if (organiserInFront() || now - tournamentGameEndTick > pause) returnToTournamentScreen();
        return;
    }
    if (runAiMatches != 0 && matchSeats[seatEngineMatch] < 0 && organiserInFront() && followingRemoteTourney == 0 &&
        tournamentDialog == 0)
        startNextAiGame();
}
