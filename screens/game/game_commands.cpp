// The procedures of the game commands: the game ends made by hand (a draw claim, the shogi
// entering-king declaration, a confirmed resignation or agreed draw), the new game or rematch,
// the review of the whole line and the start of the game chosen on the new-game page.
#include <utility>
#include <vector>

#include "core/draw_rules.h"
#include "core/engine_jobs.h"
#include "core/entering_king.h"
#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/session/game_clock.h"
#include "core/session/game_session.h"
#include "core/session/persona.h"
#include "core/session/session_engine.h"
#include "core/shell_services.h"
#include "core/tournament_screen_services.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/screen_settings.h"
#include "shell/pending_hooks.h"

std::int32_t variationPage = 0;

const char* const handicapStartTexts[7] = {
    "",
    "lnsgkgsn1/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1",
    "lnsgkgsnl/1r7/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1",
    "lnsgkgsnl/7b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1",
    "lnsgkgsnl/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1",
    "1nsgkgsn1/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1",
    "2sgkgs2/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1",
};

namespace {
bool running()
{
    return livePosition.result == GameResult::Running;
}

// The clocks are brought up to date first; a flag that fell meanwhile decides the game.
bool clockEndedGame()
{
    updateClock();
    return !running();
}

void storeLivePosition()
{
    MoveNode& node = moveTree[static_cast<std::size_t>(currentNode)];
    node.position = livePosition;
    node.hasPosition = 1;
}

void endGameByHand()
{
    lastClockTick = 0;
    // Every engine job in flight becomes stale.
    currentJob.exchange(++jobCounter);
    engineBusy = 0;
    storeLivePosition();
    clearBoardInput();
    startBoardTransition(BoardEffectKind::GameOver, -1);
    playSound(soundGameOver);
    requestRepaint();
}
} // namespace

void claimDraw()
{
    if (!canClaimDraw() || clockEndedGame()) return;
    livePosition.result = GameResult::Draw;
    livePosition.endReason = drawClaimCode();
    endGameByHand();
}

void declareEnteringKing()
{
    if (gameKind != GameKind::Shogi || gameMode == GameMode::Analysis || engineBusy || isEngineTurn() || !running() ||
        !canDeclareEnteringKing(livePosition, livePosition.sideToMove))
        return;
    if (clockEndedGame()) return;
    livePosition.result = livePosition.sideToMove == 0 ? GameResult::FirstWins : GameResult::SecondWins;
    livePosition.endReason = endEnteringKing;
    endGameByHand();
}

void confirmGameEnd()
{
    const bool resigning = screenState == ScreenState::ConfirmResign;
    if (!resigning && screenState != ScreenState::ConfirmDraw) return;
    // A finished game has nothing left to resign or agree.
    if (!running() || clockEndedGame()) {
        screenState = ScreenState::Game;
        requestRepaint();
        return;
    }
    manualEndReason = resigning ? manualEndResign : manualEndAgreedDraw;
    if (resigning) {
        // Against the persona the user resigns; between two people the side to move does.
        const std::int32_t winner = gameMode == GameMode::PlayPersona ? aiSide : 1 - livePosition.sideToMove;
        livePosition.result = winner == 0 ? GameResult::FirstWins : GameResult::SecondWins;
        // A chess side that cannot mate does not win by resignation.
        if (gameKind == GameKind::Chess && livePosition.cannotWin[winner == 1 ? 1 : 0]) livePosition.result = GameResult::Draw;
        livePosition.endReason = endResignation;
    } else {
        livePosition.result = GameResult::Draw;
        livePosition.endReason = endAgreedDraw;
    }
    endGameByHand();
    screenState = ScreenState::Game;
}

void newGameOrRematch()
{
    if (matchSeats[seatLinkGame] >= 0) {
        const bool watching = matchSeats[seatLinkSide] < 0;
        if (!running() || watching) {
            if (watching) sendLinkLine("WATCH -1");
            matchSeats[seatLinkGame] = -1;
            matchSeats[seatLinkSide] = -1;
            screenState = ScreenState::Tournament;
            tournamentTab = 4;
        } else {
            newGameMode = 1;
            screenState = ScreenState::NewGame;
        }
        return;
    }
    if (matchSeats[seatEngineMatch] >= 0 && !running()) {
        returnToTournamentScreen();
        return;
    }
    if (!running() && gameMode != GameMode::Analysis) {
        // A rematch of this game: from its own start, be it the standard one, a handicap or a set-up.
        const std::string start = rootText;
        // After a repetition draw in shogi the players change sides.
        const bool changeSides = gameKind == GameKind::Shogi && livePosition.result == GameResult::Draw &&
                                 livePosition.endReason == endFromPosition;
        const std::int32_t chosenSide = playAs;
        const std::uint8_t flipped = boardFlipped;
        if (changeSides && gameMode == GameMode::PlayPersona) playAs = aiSide;
        newGame(gameKind, gameMode);
        playAs = chosenSide;
        if (changeSides && gameMode == GameMode::TwoPlayers) boardFlipped = flipped ? 0 : 1;
        if (!start.empty()) {
            rootText = start;
            postEngineJob(false);
        }
        return;
    }
    newGameMode = gameMode == GameMode::TwoPlayers ? 1 : 0;
    screenState = ScreenState::NewGame;
    sayLine(pickDialogueLine(0, idleLineCount), false);
}

void reviewGame()
{
    const bool analysis = gameMode == GameMode::Analysis;
    if (!analysis && currentNode == 0 && moveTree[0].analysed) {
        goToNode(0, false);
        return;
    }
    std::vector<std::int32_t> line{0};
    for (const std::int32_t node : pathToNode(currentNode)) line.push_back(node);
    for (std::int32_t node = mainLineChild(currentNode); node >= 0; node = mainLineChild(node)) line.push_back(node);
    reviewQueue.clear();
    for (const std::int32_t node : line)
        if (!moveTree[static_cast<std::size_t>(node)].analysed) reviewQueue.push_back(node);
    if (!reviewQueue.empty()) {
        const std::int32_t first = reviewQueue.front();
        reviewQueue.pop_front();
        goToNode(first, false);
    } else if (!analysis) {
        goToNode(currentNode, false);
    }
}

void startChosenGame()
{
    const auto mode = static_cast<GameMode>(newGameMode == 1 ? 1 : 0);
    if (mode != gameMode) stashGame();
    newGame(gameKind, mode);
    if (gameKind == GameKind::Shogi && handicap >= 1 && handicap <= 6) {
        rootText = handicapStartTexts[handicap];
        postEngineJob(false);
    }
}
