#include "core/draw_rules.h"

#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/position_keys.h"

std::int32_t repetitionCount()
{
    if (gameKind != GameKind::Chess) return 0;
    const std::string key = positionKey(livePosition.positionText);
    std::vector<std::int32_t> line = pathToNode(currentNode);
    line.insert(line.begin(), 0);
    std::int32_t count = 0;
    for (const std::int32_t node : line) {
        const MoveNode& n = moveTree[static_cast<std::size_t>(node)];
        if (n.hasPosition && positionKey(n.position.positionText) == key) ++count;
    }
    return count;
}

EndReason drawClaimCode()
{
    switch (gameKind) {
    case GameKind::Chess:
        if (repetitionCount() >= threefoldRepetitions) return endThreefoldClaim;
        if (halfmoveClock(livePosition.positionText) >= fiftyMoveRulePlies) return endFiftyMoveClaim;
        return static_cast<EndReason>(livePosition.claimCode);
    case GameKind::Checkers:
        return static_cast<EndReason>(livePosition.claimCode);
    case GameKind::Shogi:
        break;
    }
    return 0;
}

bool canClaimDraw()
{
    if (livePosition.result != GameResult::Running || engineBusy || gameMode == GameMode::Analysis) return false;
    if (matchSeats[seatLinkGame] >= 0 && livePosition.sideToMove != matchSeats[seatLinkSide]) return false;
    if (gameMode == GameMode::PlayPersona && livePosition.sideToMove == aiSide) return false;
    return drawClaimCode() != 0;
}

EndReason automaticDrawCode()
{
    if (gameKind != GameKind::Chess) return 0;
    if (repetitionCount() >= fivefoldRepetitions) return endFivefoldRepetition;
    if (halfmoveClock(livePosition.positionText) >= seventyFiveMoveRulePlies) return endSeventyFiveMoveRule;
    return 0;
}
