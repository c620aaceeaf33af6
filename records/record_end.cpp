#include "records/record_end.h"

#include "core/live_game.h"
#include "core/move_tree.h"

RecordEnd lossOf(std::int32_t side, EndReason reason)
{
    return {side == 0 ? GameResult::SecondWins : GameResult::FirstWins, reason, false};
}

RecordEnd endingResult(EndingSide side, EndReason reason, std::int32_t mover)
{
    switch (side) {
    case EndingSide::MoverLoses: return lossOf(mover, reason);
    case EndingSide::MoverWins: return lossOf(1 - mover, reason);
    case EndingSide::FirstLoses: return lossOf(0, reason);
    case EndingSide::SecondLoses: return lossOf(1, reason);
    case EndingSide::Draw: return {GameResult::Draw, reason, false};
    case EndingSide::Suspended: break;
    }
    return {};
}

std::int32_t winnerOf(GameResult result)
{
    if (result == GameResult::FirstWins) return 0;
    if (result == GameResult::SecondWins) return 1;
    return -1;
}

RecordEnd statedLineEnd()
{
    const std::vector<std::int32_t> line = currentLineNodes();
    if (line.empty()) return {};
    const MoveNode& last = moveTree[static_cast<std::size_t>(line.back())];
    return {last.statedResult, last.statedEndReason, false};
}

namespace {

RecordEnd positionEnd(const PositionState& p)
{
    if (p.endReason != endFromPosition) return {p.result, p.endReason, p.endReason == endPerpetualCheck};
    return {p.result, endFromPosition, true};
}

} // namespace

RecordEnd writtenGameEnd()
{
    const std::vector<std::int32_t> line = currentLineNodes();
    // Shown before the end of its line (as after a review), a game is still written whole, with
    // the end of its last position.
    if (!line.empty() && line.back() != currentNode) {
        const MoveNode& last = moveTree[static_cast<std::size_t>(line.back())];
        if (last.hasPosition && last.position.result != GameResult::Running) return positionEnd(last.position);
        return statedLineEnd();
    }
    const PositionState& p = livePosition;
    if (p.result == GameResult::Running) return statedLineEnd();
    if (p.endReason != endFromPosition) return positionEnd(p);
    // A flag fall and an end by hand keep their reason beside the end reason.
    if (clockExpired) return {p.result, endTimeForfeit, false};
    if (manualEndReason == manualEndResign) return {p.result, endResignation, false};
    if (manualEndReason == manualEndAgreedDraw) return {p.result, endAgreedDraw, false};
    return {p.result, endFromPosition, true};
}

void keepStatedEnd(std::int32_t node, const RecordEnd& end)
{
    if (node < 0 || static_cast<std::size_t>(node) >= moveTree.size()) return;
    MoveNode& n = moveTree[static_cast<std::size_t>(node)];
    const bool shows = n.hasPosition && n.position.result != GameResult::Running;
    n.statedResult = shows ? GameResult::Running : end.result;
    n.statedEndReason = shows || end.result == GameResult::Running ? endFromPosition : end.reason;
}

std::int32_t shogiSideAfter(std::string_view rootText, std::size_t moves)
{
    // The internal text names the side that moves first "w" and the other "b".
    const std::int32_t first = rootText.find(" b ") != std::string_view::npos ? 1 : 0;
    return static_cast<std::int32_t>((static_cast<std::size_t>(first) + moves) % 2);
}
