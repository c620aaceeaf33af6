// Tests on shogi games in the live game's tree whose positions come from our Fairy, started
// from the program folder like the program's own rules service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/live_game.h"
#include "tests/support/engine_folder.h"
#include "tests/support/shogi_tree.h"

class ShogiGameWithFairyTest : public testing::Test {
protected:
    std::unique_ptr<CurrentFolder> folder;
    std::unique_ptr<EngineContext> context;

    void SetUp() override
    {
        folder = std::make_unique<CurrentFolder>(programFolder);
        context = std::make_unique<EngineContext>();
    }

    void TearDown() override
    {
        context.reset();
        folder.reset();
        expectNoChildProcesses();
        gameKind = GameKind::Chess;
        boardWidth = 8;
        rootText.clear();
        moveTree.assign(1, MoveNode{});
        currentNode = 0;
        livePosition = PositionState{};
    }

    // A new game from start with the moves as its line; the last node is current.
    std::int32_t game(const std::string& start, const std::vector<std::string>& moves)
    {
        startShogiTree(*context, start);
        const std::int32_t last = addShogiLine(*context, 0, moves);
        EXPECT_GE(last, 0) << "a move is not legal";
        return last;
    }

    std::int32_t line(std::int32_t from, const std::vector<std::string>& moves)
    {
        const std::int32_t last = addShogiLine(*context, from, moves);
        EXPECT_GE(last, 0) << "a move is not legal";
        return last;
    }

    // The ids of the current line's moves, root left out.
    static std::vector<std::string> lineIds()
    {
        std::vector<std::string> ids;
        const std::vector<std::int32_t> nodes = currentLineNodes();
        for (std::size_t i = 1; i < nodes.size(); ++i) ids.push_back(moveTree[static_cast<std::size_t>(nodes[i])].move.id);
        return ids;
    }
};
