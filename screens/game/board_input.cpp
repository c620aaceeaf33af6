/*
 * Sorts a board click into a premove, a legal move, a queued click or nothing. onBoardClick first
 * deals with reviews, older positions and engine turns, then asks localControlledSide whether the
 * click belongs to a side that is not to move: premoveClick handles that case, moveClick the other
 * one, which ends in playMove. The helpers communicate through shared globals such as
 * selectedSquare, jumpPath, moveChooser and matchSeats, so the order in which these are set and
 * read matters. moveChooser holds indices into livePosition.legalMoves and means nothing for
 * another position.
 */
#include "screens/game/board_input.h"

#include <algorithm>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/session/game_session.h"
#include "core/shell_services.h"
#include "core/text_util.h"
#include "screens/game/drop_hints.h"
#include "shell/board_seams.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"

namespace {
constexpr std::int32_t dropHintTab = 1;

// Every value but 1 counts as side 0, so the result can index two-entry arrays such as sideEngine.
std::int32_t sideToMove()
{
    return livePosition.sideToMove == 1 ? 1 : 0;
}

bool running()
{
    return livePosition.result == GameResult::Running;
}

bool linkGame()
{
    return matchSeats[seatLinkGame] >= 0;
}

bool tournamentGame()
{
    return matchSeats[seatEngineMatch] >= 0;
}

// A gamepad's click is being handled: its side is 0 or 1.
bool padClick()
{
    return matchSeats[seatPadSide] == 0 || matchSeats[seatPadSide] == 1;
}

bool engineSeatInTournamentGame()
{
    return tournamentGame() && (sideEngine[0] > 0 || sideEngine[1] > 0);
}

bool onBoard(std::int32_t square)
{
    return square >= 0 && square < boardWidth * boardWidth;
}

bool isHandSquare(std::int32_t square)
{
    return square >= firstHandSquare && square <= lastHandSquare;
}

// -1 stands for an empty square and for one off the board; the range test comes first so that the
// board is not indexed with a hand square.
int colourAt(std::int32_t square)
{
    return onBoard(square) ? pieceColour(livePosition.board[static_cast<std::size_t>(square)]) : -1;
}

bool premoveEndsOn(std::int32_t square)
{
    return std::any_of(premoveQueue.begin(), premoveQueue.end(), [&](const auto& p) { return p.second == square; });
}

// A premove for side t: select, reselect, toggle or queue.
void premoveClick(std::int32_t square, std::int32_t t)
{
    const std::int32_t s = selectedSquare;
    if (s < 0) {
        // With nothing selected, a premove can start on a hand square, on a piece of side t or
        // where a queued premove ends. Another click gives up the premove side, so the next click
        // is judged afresh.
        if (isHandSquare(square) || (onBoard(square) && (colourAt(square) == t || premoveEndsOn(square))))
            selectedSquare = square;
        else
            matchSeats[seatPremoveSide] = -1;
        return;
    }
    if (square == s) {
        selectedSquare = -1;
        matchSeats[seatPremoveSide] = -1;
        return;
    }
    // Another piece of the same side replaces the selection, unless a queued premove already takes
    // it away: its square then counts as vacated and may be a target.
    if (onBoard(s) && onBoard(square) && colourAt(square) == t && !isPremoveSource(square)) {
        selectedSquare = square;
        return;
    }
    const auto queued = std::find(premoveQueue.begin(), premoveQueue.end(), std::pair{s, square});
    // The owner is compared because the queue may still hold the other side's premoves.
    if (queued != premoveQueue.end() && matchSeats[seatPremoveOwner] == t) {
        cancelPremovesFrom(static_cast<std::int32_t>(queued - premoveQueue.begin())); // the same premove again takes it back
    } else if (onBoard(square) && premovesOn && premoveQueue.size() < premoveQueueLimit) {
        if (matchSeats[seatPremoveOwner] != t) premoveQueue.clear(); // the other side's premoves give way
        premoveQueue.emplace_back(s, square);
        matchSeats[seatPremoveOwner] = t;
    }
    // The second click ends the entry whether the premove was queued, taken back or refused for a
    // full queue.
    selectedSquare = -1;
    matchSeats[seatPremoveSide] = -1;
}

// A click of the side to move: a move, a step of a multi-jump, or a new selection.
void moveClick(std::int32_t square)
{
    // The list is rebuilt for each click. Two moves can share a start and a target, such as a
    // promotion and its plain form, and then both indices land here.
    moveChooser.clear();
    for (std::size_t i = 0; i < livePosition.legalMoves.size(); ++i) {
        const LegalMove& move = livePosition.legalMoves[i];
        if (moveFollowsJumpPath(move) && nextJumpSquare(move) == square) moveChooser.push_back(static_cast<std::int32_t>(i));
    }
    if (moveChooser.empty()) {
        if (dropHintPracticeOn()) {
            // A refused drop keeps the selection while its reason is shown, so another square can
            // be tried at once.
            dropHintReason = dropRefusalReason(selectedSquare, square);
            if (dropHintReason != 0) return;
        }
        // A click that fits no move abandons the whole multi-jump, not just its last step.
        jumpPath.clear();
        selectedSquare = square == selectedSquare ? -1 : square;
        // Hand squares pass this test because they are not on the board. An empty square has
        // colour -1 and so clears the selection.
        if (onBoard(selectedSquare) && colourAt(selectedSquare) != sideToMove()) selectedSquare = -1;
        return;
    }
    const LegalMove& first = livePosition.legalMoves[static_cast<std::size_t>(moveChooser.front())];
    // More landing squares remain after this click. With path {20, 11} and an empty jumpPath, 2 >
    // 1 stores 20 and waits; at the click on 11, 2 > 2 fails and the move is played.
    if (gameKind == GameKind::Checkers && first.path.size() > jumpPath.size() + 1) {
        jumpPath.push_back(square);
        moveChooser.clear();
        return;
    }
    if (moveChooser.size() != 1) return; // the chooser asks which one
    const std::int32_t index = moveChooser.front();
    // Closed before the move: a move the session refuses must not leave a one-entry chooser open.
    moveChooser.clear();
    const LegalMove& move = livePosition.legalMoves[static_cast<std::size_t>(index)];
    // Getting here means a single move fitted, so no unpromoted form was on offer. The onBoard
    // test excludes drops and keeps the promoted lookup within the board.
    if (gameKind == GameKind::Shogi && onBoard(move.from) && !move.id.empty() && move.id.back() == '+' &&
        !livePosition.promoted[static_cast<std::size_t>(move.from)]) {
        promotionToastTime = static_cast<std::int64_t>(tickCount()); // the promotion was forced
    }
    playMove(index);
}
} // namespace

bool dropHintPracticeOn()
{
    return gameKind == GameKind::Shogi && gameMode == GameMode::Analysis && analysisPanelTab == dropHintTab &&
           practiceKind == 0 && !findBestMoveActive;
}

// A tournament game is decided by its seats alone; the persona rule is not consulted. The position
// is a parameter, so the answer can differ from the one for livePosition.
bool engineToMove(const PositionState& position)
{
    const std::size_t mover = position.sideToMove == 1 ? 1 : 0;
    if (matchSeats[seatEngineMatch] >= 0) return sideEngine[mover] > 0;
    return gameMode == GameMode::PlayPersona && position.sideToMove == aiSide;
}

int pieceColour(char piece)
{
    if (piece == '.') return -1;
    return piece >= 'a' && piece <= 'z' ? 1 : 0;
}

// The side a click acts for while the other side is to move, or -1 when the click is no premove. A
// seat equal to the mover gives -1, which sends onBoardClick to moveClick.
std::int32_t localControlledSide()
{
    const std::int32_t mover = sideToMove();
    if (gameMode == GameMode::PlayPersona && aiSide == mover) return 1 - mover;
    if (linkGame()) {
        const std::int32_t seat = matchSeats[seatLinkSide];
        return seat >= 0 && seat != mover ? seat : -1;
    }
    if (gameMode != GameMode::TwoPlayers) return -1;
    const std::int32_t pad = matchSeats[seatPadSide];
    if (padClick()) return pad != mover ? pad : -1;
    const std::int32_t premoveSide = matchSeats[seatPremoveSide];
    // Once the turn passes to the remembered premove side, it equals the mover and its clicks
    // become ordinary moves.
    if (premoveSide >= 0 && premoveSide != mover && premovesOn) return premoveSide;
    return -1;
}

// Link games and gamepad clicks are left out because their side is already fixed by a seat, not
// found from the piece clicked.
bool twoPlayerPremovesAllowed()
{
    return gameMode == GameMode::TwoPlayers && !linkGame() && !padClick() && premovesOn && running() && !engineError &&
           !engineSeatInTournamentGame();
}

// The colour of the piece if it may be picked up, else -1. The cases follow the order of
// localControlledSide, so a change to one calls for a look at the other.
int pickableSide(int square)
{
    if (square < 0 || square >= firstHandSquare || !onBoard(square)) return -1;
    const int c = colourAt(square);
    if (c < 0) return -1;
    const std::int32_t mover = sideToMove();
    const auto only = [c](std::int32_t side) { return c == side ? c : -1; };
    if (gameMode == GameMode::PlayPersona && aiSide == mover) return only(1 - aiSide);
    if (linkGame() && matchSeats[seatLinkSide] >= 0 && matchSeats[seatLinkSide] != mover) return only(matchSeats[seatLinkSide]);
    if (gameMode == GameMode::TwoPlayers && padClick() && matchSeats[seatPadSide] != mover) return only(matchSeats[seatPadSide]);
    if (gameMode == GameMode::TwoPlayers && !padClick() && matchSeats[seatPremoveSide] >= 0 &&
        matchSeats[seatPremoveSide] != mover && premovesOn)
        return only(matchSeats[seatPremoveSide]);
    if (c == mover) return c;
    // The side not to move may pick up a piece for a premove when two people play here.
    if (twoPlayerPremovesAllowed() && selectedSquare < 0) return c;
    return -1;
}

void onBoardClick(std::int32_t square)
{
    dropHintReason = 0;
    reviewQueue.clear(); // a click stops a running game review
    // While an older position is shown, a click just returns to the live game; it is not played,
    // because the user aimed it at another board.
    if (viewedNode >= 0) {
        viewedNode = -1;
        requestRepaint();
        return;
    }
    if (tournamentGame()) {
        if (sideEngine[0] > 0 && sideEngine[1] > 0) return;
        // While engineBusy holds, this test is skipped and the click goes on to the queue below.
        if (!engineBusy && sideEngine[static_cast<std::size_t>(sideToMove())] > 0) return;
    }
    if (engineBusy) {
        // The position of the last move is still being computed: keep the click for later.
        if (square < 0 || clickQueue.size() >= clickQueueLimit) return;
        // With premoves off, a click for the side not to move is dropped, not queued.
        if (!premovesOn && localControlledSide() >= 0) return;
        clickQueue.push_back(square);
        return;
    }
    // This stands before the off-board test, so clicking outside does not clear anything while the
    // chooser is open.
    if (engineError || !running() || !moveChooser.empty()) return;
    if (square < 0) {
        clearBoardInput();
        return;
    }
    // The clicked piece decides whose premove begins. With side 0 to move, a click on a piece of
    // side 1 sets seatPremoveSide to 1, and localControlledSide below then returns 1; the block
    // must therefore run before that call.
    if (selectedSquare < 0 && onBoard(square) && twoPlayerPremovesAllowed() && localControlledSide() < 0) {
        const std::int32_t waiting = 1 - sideToMove();
        if (colourAt(square) == waiting) matchSeats[seatPremoveSide] = waiting;
        // A premove's target holds the piece that will stand there.
        if (matchSeats[seatPremoveOwner] == waiting && premoveEndsOn(square)) matchSeats[seatPremoveSide] = waiting;
    }
    const std::int32_t t = localControlledSide();
    if (t >= 0) {
        premoveClick(square, t);
    } else {
        if (linkGame() && matchSeats[seatLinkSide] < 0) return; // only watching
        moveClick(square);
    }
    requestRepaint();
}

void clearBoardInput()
{
    clearSelection();
    clickQueue.clear();
    premoveQueue.clear();
    matchSeats[seatPremoveSide] = -1;
    requestRepaint();
}

void clearUserArrows(const std::string& positionText)
{
    std::erase_if(userArrows, [&](const UserArrow& arrow) { return arrow.positionText == positionText; });
}

bool moveChooserOpen()
{
    return !moveChooser.empty();
}

bool isPremoveSource(std::int32_t square)
{
    return std::any_of(premoveQueue.begin(), premoveQueue.end(), [&](const auto& p) { return p.first == square; });
}

// Works in one forward pass, since a dependent premove stands later in the queue. With 12-20,
// 20-28, 5-9 and index 0, square 20 is freed, 20-28 goes and frees 28, 5-9 stays, and the result
// is 2.
int cancelPremovesFrom(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= premoveQueue.size()) return 0;
    // The squares whose piece is no longer brought there; at most one per queued premove.
    std::int32_t freed[premoveQueueLimit + 1];
    std::size_t freedCount = 0;
    const auto start = static_cast<std::size_t>(index);
    freed[freedCount++] = premoveQueue[start].second;
    premoveQueue.erase(premoveQueue.begin() + index);
    int removed = 1;
    for (std::size_t i = start; i < premoveQueue.size();) {
        const std::int32_t from = premoveQueue[i].first;
        if (std::find(freed, freed + freedCount, from) == freed + freedCount) {
            ++i;
            continue;
        }
        if (freedCount < std::size(freed)) freed[freedCount++] = premoveQueue[i].second;
        // i stays put after an erase because the next entry has moved into its place.
        premoveQueue.erase(premoveQueue.begin() + static_cast<std::ptrdiff_t>(i));
        ++removed;
    }
    return removed;
}

bool cancelPremoveTo(int square)
{
    // Searches from the back, so of several premoves to one square the latest goes, with those
    // depending on it.
    for (std::size_t i = premoveQueue.size(); i-- > 0;) {
        if (premoveQueue[i].second != square) continue;
        cancelPremovesFrom(static_cast<std::int32_t>(i));
        return true;
    }
    return false;
}

bool continuesJumpPath(const LegalMove& move)
{
    return jumpPath.empty() ||
           (move.path.size() > jumpPath.size() && std::equal(jumpPath.begin(), jumpPath.end(), move.path.begin()));
}

bool moveFollowsJumpPath(const LegalMove& move)
{
    return move.from == selectedSquare && continuesJumpPath(move);
}

std::int32_t nextJumpSquare(const LegalMove& move)
{
    if (gameKind != GameKind::Checkers) return move.to;
    const std::size_t k = jumpPath.size();
    // -1 means no landing square is left; onBoardClick sends no negative square to moveClick, so
    // it matches no click.
    return k < move.path.size() ? move.path[k] : -1;
}
