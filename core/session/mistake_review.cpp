#include "core/session/mistake_review.h"

#include <algorithm>
#include <vector>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/session/game_session.h"
#include "core/shell_services.h"

namespace {

constexpr std::int32_t ownMistakesPractice = 2;
constexpr std::int32_t practiceTab = 1;
constexpr std::int32_t nextMistakeFollowUp = 2;

// The first blunder among line[from..], -1 none.
std::int32_t firstBlunder(const std::vector<std::int32_t>& line, std::size_t from)
{
    for (std::size_t i = from; i < line.size(); ++i) {
        if (isBlunder(line[i])) return line[i];
    }
    return -1;
}

bool analysedThroughout(const std::vector<std::int32_t>& line)
{
    return std::all_of(line.begin(), line.end(),
                       [](std::int32_t node) { return moveTree[static_cast<std::size_t>(node)].analysed != 0; });
}

// The place of node in line; the line's size when it is not there.
std::size_t placeIn(const std::vector<std::int32_t>& line, std::int32_t node)
{
    return static_cast<std::size_t>(std::find(line.begin(), line.end(), node) - line.begin());
}

} // namespace

std::optional<std::int64_t> moveLoss(std::int32_t node)
{
    if (node <= 0 || static_cast<std::size_t>(node) >= moveTree.size()) return std::nullopt;
    const MoveNode& n = moveTree[static_cast<std::size_t>(node)];
    const MoveNode& parent = moveTree[static_cast<std::size_t>(n.parent)];
    if (!n.analysed || !parent.analysed || !parent.hasPosition) return std::nullopt;
    // Evaluations are from the first side's view; 64 bits keep two extreme scores from overflowing.
    const std::int64_t drop = static_cast<std::int64_t>(parent.eval) - n.eval;
    return parent.position.sideToMove == 0 ? drop : -drop;
}

bool isBlunder(std::int32_t node)
{
    const std::optional<std::int64_t> loss = moveLoss(node);
    return loss && *loss >= blunderLoss;
}

std::int32_t studiedSlip(std::int32_t kind)
{
    if (practiceKind != kind) matchSeats[seatMistakeNode] = -1;
    const std::int32_t slip = matchSeats[seatMistakeNode];
    return slip > 0 && static_cast<std::size_t>(slip) < moveTree.size() ? slip : -1;
}

void jumpToNextMistake()
{
    const std::int32_t studied = studiedSlip(ownMistakesPractice);
    practiceKind = ownMistakesPractice;
    analysisPanelTab = practiceTab;

    std::vector<std::int32_t> line;
    std::size_t from = 1;
    if (studied >= 0 && analysedThroughout(lineThrough(studied))) {
        // On past the blunder just practised.
        line = lineThrough(studied);
        from = placeIn(line, studied) + 1;
    } else {
        line = currentLineNodes();
        if (!analysedThroughout(line)) {
            // The review scores the line; its last analysis brings us back here.
            pendingFollowUp = nextMistakeFollowUp;
            runCommand(reviewCommand);
            trainingState = TrainingState::AwaitingAnalysis;
            return;
        }
        // Two places on from here, so the blunder just practised is not offered again at once.
        from = std::max<std::size_t>(placeIn(line, currentNode) + 2, 1);
    }
    std::int32_t blunder = firstBlunder(line, from);
    if (blunder < 0) blunder = firstBlunder(line, 1);

    if (blunder < 0) {
        matchSeats[seatMistakeNode] = -1;
        trainingState = TrainingState::NoMistakeFound;
        playSound(soundWrong);
        return;
    }
    matchSeats[seatMistakeNode] = blunder;
    goToNode(moveTree[static_cast<std::size_t>(blunder)].parent, false);
    findBestMoveActive = 1;
    practiceKind = ownMistakesPractice;
    hintLevel = 0;
    trainingState = TrainingState::Idle;
}
