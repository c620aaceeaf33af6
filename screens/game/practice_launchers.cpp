// The Practice tab's launchers: lessons in order and the endgame and tactic drills in rotation
// from built-in positions; guess the move, opening weaknesses and picture the moves on the line
// of the game being analysed.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/session/game_session.h"
#include "core/session/mistake_review.h"
#include "core/session/session_engine.h"
#include "screens/game/game_screen_state.h"
#include "screens/game/practice_launchers.h"
#include "screens/game/practice_positions.h"
#include "screens/game/screen_settings.h"
#include "shell/pending_hooks.h"

namespace {
constexpr std::int32_t guessPracticeKind = 3;
constexpr std::int32_t openingPracticeKind = 4;
constexpr std::int32_t picturePracticeKind = 5;
constexpr std::int32_t practiceTab = 1;
constexpr std::int32_t openingSlipFollowUp = 4;
// Opening weaknesses look at the first moves of the line only.
constexpr std::size_t openingNodes = 25;
// A slip loses this much or more for the side that played it.
constexpr std::int64_t openingSlipLossCp = 150;
// Picture the moves: how many moves are read before the position is asked for.
constexpr std::size_t pictureMoves = 4;

// Per game and drill kind, how many drills were started: successive presses cycle through the list.
std::array<std::int32_t, 6> drillRotation{};

// A new analysis game from the position, with the user's moves judged as answers.
void startExercisePosition(std::string_view text, std::int32_t kind, std::int32_t lesson)
{
    pushHistorySnapshot(false);
    newGame(gameKind, GameMode::Analysis);
    rootText = std::string(text);
    postEngineJob(false);
    findBestMoveActive = 1;
    practiceKind = kind;
    analysisPanelTab = practiceTab;
    trainingState = TrainingState::Idle;
    hintLevel = 0;
    matchSeats[seatExerciseSide] = -1;
    exerciseFinished = 0;
    exerciseReplyNotation.clear();
    lessonIndex = lesson;
}

bool lessonFinished(std::int32_t row)
{
    return static_cast<std::size_t>(row) < lessonDone.size() && lessonDone[static_cast<std::size_t>(row)] == 1;
}

// The line opening weaknesses looks at: the one through the slip being studied (the user's answer
// may have made another move the main line), else the current line.
std::vector<std::int32_t> openingLine()
{
    const std::int32_t studied = studiedSlip(openingPracticeKind);
    return studied >= 0 ? lineThrough(studied) : currentLineNodes();
}
} // namespace

void startLesson(std::int32_t row)
{
    if (row < 0 || row >= static_cast<std::int32_t>(lessonRowCount)) return;
    const LessonRow& lesson = lessonTable[static_cast<std::size_t>(row)];
    startExercisePosition(lesson.startText, lesson.practiceKind, row);
}

void startNextLesson()
{
    const std::int32_t count = lessonCount();
    if (count == 0) return;
    std::int32_t next = 0;
    if (lessonIndex >= 0 && lessonIndex < static_cast<std::int32_t>(lessonRowCount) &&
        lessonTable[static_cast<std::size_t>(lessonIndex)].gameKind == gameKind) {
        next = (lessonOrdinal(lessonIndex) + 1) % count;
    } else {
        while (next < count && lessonFinished(lessonRow(next))) ++next;
        if (next == count) next = 0;
    }
    startLesson(lessonRow(next));
}

void startDrill(std::int32_t kind)
{
    if (kind != endgamePractice && kind != tacticPractice) return;
    const auto game = static_cast<std::size_t>(gameKind);
    const std::vector<std::string_view>& list = kind == endgamePractice ? endgamePositions[game] : tacticPositions[game];
    if (list.empty()) {
        trainingState = TrainingState::NoMistakeFound;
        return;
    }
    std::int32_t& rotation = drillRotation[game * 2 + (kind == tacticPractice ? 1 : 0)];
    const std::string_view text = list[static_cast<std::size_t>(rotation) % list.size()];
    ++rotation;
    startExercisePosition(text, kind, -1);
}

void startGuessTheMove()
{
    const std::vector<std::int32_t> nodes = currentLineNodes();
    practiceKind = guessPracticeKind;
    if (nodes.size() < 3) {
        trainingState = TrainingState::NoMistakeFound;
        return;
    }
    guessNodes = nodes;
    guessAttempts = 0;
    guessCorrect = 0;
    findBestMoveActive = 0;
    goToNode(nodes.front(), false);
    analysisPanelTab = practiceTab;
}

void startOpeningWeaknesses()
{
    const std::vector<std::int32_t> nodes = openingLine();
    const std::size_t count = std::min(openingNodes, nodes.size());
    reviewQueue.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (!moveTree[static_cast<std::size_t>(nodes[i])].analysed) reviewQueue.push_back(nodes[i]);
    }
    practiceKind = openingPracticeKind;
    analysisPanelTab = practiceTab;
    if (reviewQueue.empty()) {
        findOpeningSlip();
        return;
    }
    // The session analyses the queue node by node and then looks for the slip.
    pendingFollowUp = openingSlipFollowUp;
    const std::int32_t first = reviewQueue.front();
    reviewQueue.pop_front();
    goToNode(first, true);
    trainingState = TrainingState::AwaitingAnalysis;
}

void findOpeningSlip()
{
    const std::vector<std::int32_t> nodes = openingLine();
    const std::size_t count = std::min(openingNodes, nodes.size());
    practiceKind = openingPracticeKind;
    // On past the slip being studied, then round to the first: each press offers the next one.
    const std::int32_t studied = matchSeats[seatMistakeNode];
    const auto at = std::find(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(count), studied);
    const std::size_t start = studied > 0 ? static_cast<std::size_t>(at - nodes.begin()) + 1 : 1;
    for (std::size_t step = 0; count > 1 && step < count - 1; ++step) {
        const std::size_t i = 1 + (start - 1 + step) % (count - 1);
        const std::optional<std::int64_t> loss = moveLoss(nodes[i]);
        if (!loss || *loss < openingSlipLossCp) continue;
        matchSeats[seatMistakeNode] = nodes[i];
        goToNode(moveTree[static_cast<std::size_t>(nodes[i])].parent, false);
        findBestMoveActive = 1;
        trainingState = TrainingState::OpeningSlip;
        analysisPanelTab = practiceTab;
        practiceKind = openingPracticeKind;
        return;
    }
    matchSeats[seatMistakeNode] = -1;
    trainingState = TrainingState::NoMistakeFound;
}

void startPictureTheMoves()
{
    const std::vector<std::int32_t> path = pathToNode(currentNode);
    std::int32_t start = 0;
    std::int32_t target = 0;
    if (path.size() < pictureMoves) {
        const std::vector<std::int32_t> nodes = currentLineNodes();
        const auto at = std::find(nodes.begin(), nodes.end(), currentNode);
        const std::size_t place = static_cast<std::size_t>(at - nodes.begin());
        if (at == nodes.end() || nodes.size() - place <= pictureMoves) {
            practiceKind = picturePracticeKind;
            trainingState = TrainingState::NoMistakeFound;
            return;
        }
        start = currentNode;
        target = nodes[place + pictureMoves];
    } else {
        target = currentNode;
        start = path.size() == pictureMoves ? 0 : path[path.size() - pictureMoves - 1];
    }
    pictureStage = 1;
    hidePieces = 0;
    findBestMoveActive = 0;
    pictureStartNode = start;
    pictureTargetNode = target;
    goToNode(start, false);
    practiceKind = picturePracticeKind;
    analysisPanelTab = practiceTab;
}
