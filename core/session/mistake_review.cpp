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

void jumpToNextMistake()
{
    const std::vector<std::int32_t> line = currentLineNodes();
    practiceKind = ownMistakesPractice;
    analysisPanelTab = practiceTab;

    const bool complete = std::all_of(line.begin(), line.end(), [](std::int32_t node) {
        return moveTree[static_cast<std::size_t>(node)].analysed != 0;
    });
    if (!complete) {
        // The review scores the line; its last analysis brings us back here.
        pendingFollowUp = nextMistakeFollowUp;
        runCommand(reviewCommand);
        trainingState = TrainingState::AwaitingAnalysis;
        return;
    }

    // Two places on from here, so the blunder just practised is not offered again at once.
    const auto here = std::find(line.begin(), line.end(), currentNode);
    const std::size_t place = static_cast<std::size_t>(here - line.begin());
    std::int32_t blunder = firstBlunder(line, std::max<std::size_t>(place + 2, 1));
    if (blunder < 0) blunder = firstBlunder(line, 1);

    if (blunder < 0) {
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
