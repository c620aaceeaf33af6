// Shogi games built by hand in the live game's tree, every position from the rules service (our
// Fairy, started from the current folder), stored in the nodes as the program stores them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine_process.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/rules_service.h"

// A shogi game at its root: rootText as given (empty for the standard start).
inline void startShogiTree(EngineContext& context, const std::string& start)
{
    gameKind = GameKind::Shogi;
    boardWidth = 9;
    rootText = start;
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(GameKind::Shogi);
    request.startText = start;
    moveTree.assign(1, MoveNode{});
    moveTree[0].position = queryPositionState(context, request);
    moveTree[0].hasPosition = 1;
    currentNode = 0;
    livePosition = moveTree[0].position;
}

// Adds the move with this id below parent (or finds it there) and makes it current; -1 when
// the move is not legal there.
inline std::int32_t addShogiMove(EngineContext& context, std::int32_t parent, const std::string& id)
{
    const PositionState& before = moveTree[static_cast<std::size_t>(parent)].position;
    const std::int32_t index = findMoveIndex(before, id);
    if (index < 0) return -1;
    for (const std::int32_t child : moveTree[static_cast<std::size_t>(parent)].children)
        if (moveTree[static_cast<std::size_t>(child)].move.id == id) return currentNode = child;
    MoveNode node;
    node.move = before.legalMoves[static_cast<std::size_t>(index)];
    node.parent = parent;
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(GameKind::Shogi);
    request.startText = rootText;
    request.moves = pathMoveIds(parent);
    request.moves.push_back(id);
    node.position = queryPositionState(context, request);
    node.hasPosition = 1;
    moveTree.push_back(std::move(node));
    const auto added = static_cast<std::int32_t>(moveTree.size() - 1);
    moveTree[static_cast<std::size_t>(parent)].children.push_back(added);
    livePosition = moveTree.back().position;
    return currentNode = added;
}

// Plays the moves one after another from parent; the last node, or -1 at the first illegal one.
inline std::int32_t addShogiLine(EngineContext& context, std::int32_t parent, const std::vector<std::string>& ids)
{
    for (const std::string& id : ids) {
        parent = addShogiMove(context, parent, id);
        if (parent < 0) return -1;
    }
    return parent;
}
