/*
 * Chooses which numbered line the persona says and decides how long it stays on screen.
 * personaReact and dialogueTick decide when something is said, pickDialogueLine draws a number
 * from a shuffled bag, and sayLine either shows it or leaves it in pendingLine. dialogueTick later
 * shows the waiting line once lineVisibleUntil has passed, so reactions and idle remarks share one
 * slot on screen and one waiting slot. The timing state sits in globals that sayLine sets together
 * whenever a line is shown.
 */
#include "core/session/persona.h"

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "core/session/game_session.h"
#include "core/live_game.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "core/text_util.h"

std::int32_t shownLine = 0;
std::int32_t pendingLine = -1;
std::int64_t lineVisibleUntil = 0;
std::int64_t nextIdleAt = 0;
std::int32_t lastIdleLine = 0;

namespace {

// At 65 ms per unit this minimum covers lines of up to 38 units (2470 ms); at 160 ms per unit it
// covers up to 15.
constexpr std::int64_t minimumReadingMs = 2500;
constexpr std::int64_t wideScriptMsPerUnit = 160; // Chinese, Japanese and Korean
constexpr std::int64_t msPerUnit = 65;
constexpr std::int32_t firstWideScriptLanguage = 1;
constexpr std::int32_t lastWideScriptLanguage = 4;
constexpr std::int64_t idleSpreadMs = 1800;
constexpr std::int64_t idleMsPerFrequencyStep = 3500;
constexpr std::int64_t idleBaseMs = 4400;
constexpr std::int32_t checkReactionsWhenUserInCheck = 2;    // 19..20
constexpr std::int32_t checkReactionsWhenPersonaInCheck = 3; // 19..21

// One bag per range, keyed by first x 100 + count; one generator for all of them.
std::map<std::int32_t, std::vector<std::int32_t>> dialogueBags;
std::mt19937 dialogueGenerator;
bool dialogueSeeded = false;

// The setting comes from the settings file; a value outside 0..4 must not divide by zero below.
std::int32_t frequency()
{
    return std::clamp(dialogueFrequency, 0, dialogueOff);
}

bool dialogueIsOff()
{
    return frequency() == dialogueOff;
}

bool running()
{
    return livePosition.result == GameResult::Running;
}

void fillBag(std::vector<std::int32_t>& bag, std::int32_t first, std::int32_t count)
{
    bag.clear();
    for (std::int32_t line = first; line < first + count; ++line) bag.push_back(line);
    // Shuffles by swapping each place with a random one from itself onward. Writing the bound as i
    // + 1 keeps an empty bag from wrapping size() - 1 around.
    for (std::size_t i = 0; i + 1 < bag.size(); ++i) {
        std::uniform_int_distribution<std::size_t> pick(i, bag.size() - 1);
        std::swap(bag[i], bag[pick(dialogueGenerator)]);
    }
}

// UTF-16 units of the line in the current language; 0 for a line or language the table lacks.
std::int64_t lineLength(std::int32_t line)
{
    if (languageIndex < 0 || static_cast<std::size_t>(languageIndex) >= dialogueLinesWide.size()) return 0;
    const std::vector<std::u16string>& lines = dialogueLinesWide[static_cast<std::size_t>(languageIndex)];
    if (line < 0 || static_cast<std::size_t>(line) >= lines.size()) return 0;
    return static_cast<std::int64_t>(lines[static_cast<std::size_t>(line)].size());
}

// A 60-unit line takes 3900 ms, or 9600 ms in a wide script. A line missing from the table has
// length 0 and still gets the minimum.
std::int64_t readingTime(std::int32_t line)
{
    const bool wideScript = languageIndex >= firstWideScriptLanguage && languageIndex <= lastWideScriptLanguage;
    return std::max(minimumReadingMs, lineLength(line) * (wideScript ? wideScriptMsPerUnit : msPerUnit));
}

// Legal moves belong to the side to move, so the answer concerns the user only when it is the
// user's turn; reactInChess checks that first.
bool userHasMate()
{
    return std::any_of(livePosition.legalMoves.begin(), livePosition.legalMoves.end(),
                       [](const LegalMove& move) { return move.notation.find('#') != std::string::npos; });
}

// The user's move took the piece the persona's last move offered, and the persona cannot take back.
bool offeredPieceTaken()
{
    if (reactionLine < 0) return false;
    const MoveNode& node = moveTree[static_cast<std::size_t>(currentNode)];
    // A node directly under the root has no persona move before it, so nothing can have been
    // offered there.
    if (node.parent == 0 || node.move.id != reactionMoveId) return false;
    const MoveNode& offer = moveTree[static_cast<std::size_t>(node.parent)];
    if (offer.move.to != node.move.to) return false;
    return std::none_of(livePosition.legalMoves.begin(), livePosition.legalMoves.end(),
                        [&](const LegalMove& move) { return move.to == node.move.to; });
}

void reactInChess()
{
    // The user sits on side 1 - aiSide. The cast gives 2 for aiSide 0 and 1 for aiSide 1, so it
    // depends on the numeric values of GameResult.
    const GameResult userWins = static_cast<GameResult>(2 - aiSide);
    // Check with no legal moves singles out mate from other ways the user can win.
    if (livePosition.result == userWins && livePosition.inCheck && livePosition.legalMoves.empty()) {
        sayLine(personaMatedLine, true);
        return;
    }
    if (!running()) return;

    if (!isEngineTurn()) {
        // A mating move outranks the check remark when both apply. These reactions are forced
        // because they fit only the current position.
        if (userHasMate()) {
            sayLine(mateAvailableLine, true);
        } else if (livePosition.inCheck) {
            sayLine(pickDialogueLine(firstReactionLine, checkReactionsWhenUserInCheck), true);
        }
        return;
    }
    if (offeredPieceTaken()) {
        sayLine(reactionLine, true);
    } else if (livePosition.inCheck) {
        sayLine(pickDialogueLine(firstReactionLine, checkReactionsWhenPersonaInCheck), true);
    }
}

} // namespace

void seedDialogue(std::uint32_t seed)
{
    dialogueGenerator.seed(seed);
    dialogueSeeded = true;
    dialogueBags.clear();
}

std::int32_t pickDialogueLine(std::int32_t first, std::int32_t count)
{
    // An empty range falls back to its first number without touching a bag.
    if (count < 1) return first;
    if (!dialogueSeeded) seedDialogue(static_cast<std::uint32_t>(tickCount()));
    std::vector<std::int32_t>& bag = dialogueBags[first * 100 + count];
    for (;;) {
        if (bag.empty()) fillBag(bag, first, count);
        // A range of one line must return that line even while it is on screen; otherwise the loop
        // would refill and reject it forever.
        if (count > 1 && bag.back() == shownLine) {
            // The line on screen waits for a later pick, or for the next round when it is the last.
            if (bag.size() == 1) {
                bag.clear();
                continue;
            }
            std::swap(bag.back(), bag.front());
        }
        const std::int32_t line = bag.back();
        bag.pop_back();
        return line;
    }
}

void sayLine(std::int32_t line, bool force)
{
    if (dialogueIsOff()) return;
    const std::int64_t now = sessionNow();
    if (!force && now < lineVisibleUntil) {
        // There is one waiting slot, so a newer unforced line replaces the one already waiting.
        pendingLine = line;
        return;
    }
    if (line >= 0 && line < idleLineCount) lastIdleLine = line;
    shownLine = line;
    pendingLine = -1;
    lineVisibleUntil = now + readingTime(line);
    // The remainder adds a varying 0..1799 ms. At now = 10000 with frequency 2 the sum is 10000 +
    // 1000 + 7000 + 4400 = 22400.
    const std::int64_t idleDue = now + now % idleSpreadMs + frequency() * idleMsPerFrequencyStep + idleBaseMs;
    // A long line can outlast the idle delay, so the later of the two times is used.
    nextIdleAt = std::max(lineVisibleUntil, idleDue);
    requestRepaint();
}

void dialogueTick()
{
    if (dialogueIsOff()) return;
    const std::int64_t now = sessionNow();
    if (pendingLine >= 0 && now >= lineVisibleUntil) {
        const std::int32_t line = pendingLine;
        pendingLine = -1;
        // A reaction is stale once its moment has passed; a shogi or checkers remark only fits a
        // game still played against the persona.
        const bool remarkFits = line >= firstShogiLine && gameMode == GameMode::PlayPersona && running();
        if (line < firstReactionLine || remarkFits) sayLine(line, false);
        return;
    }
    if (now < nextIdleAt) return;
    const bool gameInProgress =
        screenState == ScreenState::Game && currentNode != 0 && gameMode != GameMode::Analysis;
    // nextIdleAt stays as it is here, so an overdue remark comes on the first tick after these
    // conditions clear.
    if (gameInProgress || !running()) return;
    sayLine(pickDialogueLine(0, idleLineCount), false);
}

void personaReact()
{
    if (gameMode != GameMode::PlayPersona || currentNode == 0) return;
    if (gameKind == GameKind::Chess) {
        reactInChess();
        return;
    }
    // currentNode is an index into the move tree. Frequency 0 reacts on even indices and 3 on
    // multiples of five; the clamp and the + 2 keep the divisor within 2..6.
    if (!running() || currentNode % (frequency() + 2) != 0) return;
    if (gameKind == GameKind::Checkers) {
        sayLine(pickDialogueLine(firstCheckersLine, checkersLineCount), false);
    } else {
        sayLine(pickDialogueLine(firstShogiLine, shogiLineCount), false);
    }
}
