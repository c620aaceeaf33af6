// The PGN-style writer: the live game's tags, its current line and its result.
#include "records/pgn_record.h"

#include "core/live_game.h"
#include "core/move_tree.h"
#include "records/position_text.h"

namespace {

constexpr std::size_t movesPerLine = 12;

std::string resultToken(GameKind kind, GameResult result)
{
    const bool checkers = kind == GameKind::Checkers;
    switch (result) {
    case GameResult::FirstWins: return checkers ? "2-0" : "1-0";
    case GameResult::SecondWins: return checkers ? "0-2" : "0-1";
    case GameResult::Draw: return checkers ? "1-1" : "1/2-1/2";
    case GameResult::Running: break;
    }
    return "*";
}

std::string tags(GameKind kind, GameResult result)
{
    std::string text;
    if (kind == GameKind::Shogi) {
        text = "[Game \"Shogi\"]\n[Event \"Tovrin\"]\n";
        // A shogi game carries a result only once it has one.
        if (result != GameResult::Running) text.append("[Result \"").append(resultToken(kind, result)).append("\"]\n");
    } else {
        text = kind == GameKind::Chess ? "[Event \"Tovrin\"]\n[Site \"Local\"]\n" : "[Event \"Tovrin\"]\n[GameType \"21\"]\n";
        text.append("[Result \"").append(resultToken(kind, result)).append("\"]\n");
    }
    if (!rootText.empty()) {
        if (kind == GameKind::Chess) text += "[SetUp \"1\"]\n";
        const std::string start = kind == GameKind::Chess ? withLegalMoveNumber(rootText) : rootText;
        text.append("[FEN \"").append(start).append("\"]\n");
    }
    return text;
}

} // namespace

std::string writePgn()
{
    const GameKind kind = gameKind;
    const GameResult result = writtenGameEnd().result;
    std::string text = tags(kind, result) + "\n";
    const std::vector<std::int32_t> line = currentLineNodes();
    // Numbers count from 1 whatever the start position says; only who moves first matters.
    const std::size_t first = moveTree[0].hasPosition && moveTree[0].position.sideToMove == 1 ? 1 : 0;
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        const MoveNode& node = moveTree[static_cast<std::size_t>(line[k + 1])];
        if (kind != GameKind::Shogi) {
            const std::size_t ply = first + k;
            if (ply % 2 == 0) {
                text.append(std::to_string(ply / 2 + 1)).append(". ");
            } else if (k == 0) {
                text.append(std::to_string(ply / 2 + 1)).append("... ");
            }
        }
        text.append(kind == GameKind::Shogi ? node.move.id : node.move.notation).append(" ");
        if ((k + 1) % movesPerLine == 0) text += "\n";
    }
    if (kind != GameKind::Shogi || result != GameResult::Running) text += resultToken(kind, result);
    return text + "\n";
}
