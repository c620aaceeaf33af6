#include "records/game_clipboard.h"

#include "core/live_game.h"
#include "core/move_tree.h"
#include "records/usi.h"

std::string clipboardLineText()
{
    const std::vector<std::int32_t> line = pathToNode(currentNode);
    std::string text;
    if (gameKind == GameKind::Shogi) {
        text = "position ";
        // Appends throughout: a literal joined to a fresh string trips a false -Wrestrict in g++ 12.
        if (rootText.empty()) {
            text += "startpos";
        } else {
            text += "sfen ";
            text += positionToSfen(rootText);
        }
        text += " moves";
        for (const std::int32_t node : line) {
            text += ' ';
            text += moveToUsi(moveTree[static_cast<std::size_t>(node)].move.id);
        }
        return text;
    }
    // Numbered from 1 with the first move, whichever side made it.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i % 2 == 0) text += std::to_string(i / 2 + 1) + ". ";
        text += moveTree[static_cast<std::size_t>(line[i])].move.notation + " ";
    }
    return text + "*";
}
