#include "records/game_clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/live_game.h"
#include "records/usi.h"
#include "tests/doubles/recording.h"

namespace {

// A tree of moves whose ids and notations are all the copy reads.
struct LineTree {
    explicit LineTree(GameKind kind, std::string start = {})
    {
        gameKind = kind;
        rootText = std::move(start);
        moveTree.assign(1, MoveNode{});
        currentNode = 0;
        resetServiceDoubles();
    }
    ~LineTree()
    {
        gameKind = GameKind::Chess;
        rootText.clear();
        moveTree.assign(1, MoveNode{});
        currentNode = 0;
    }

    std::int32_t add(std::int32_t parent, std::string id, std::string notation)
    {
        MoveNode node;
        node.move.id = std::move(id);
        node.move.notation = std::move(notation);
        node.parent = parent;
        moveTree.push_back(node);
        const auto index = static_cast<std::int32_t>(moveTree.size() - 1);
        moveTree[static_cast<std::size_t>(parent)].children.push_back(index);
        return index;
    }
};

TEST(ClipboardTest, ChessAndCheckersLinesAreNumberedMovetextUpToTheCurrentNode)
{
    LineTree tree(GameKind::Chess);
    EXPECT_EQ(clipboardLineText(), "*");
    const std::int32_t e4 = tree.add(0, "e2e4", "e4");
    const std::int32_t e5 = tree.add(e4, "e7e5", "e5");
    const std::int32_t nf3 = tree.add(e5, "g1f3", "Nf3");
    tree.add(nf3, "b8c6", "Nc6");
    tree.add(e4, "c7c5", "c5"); // a variation beside the line
    currentNode = nf3;
    EXPECT_EQ(clipboardLineText(), "1. e4 e5 2. Nf3 *");

    LineTree checkers(GameKind::Checkers, "W:W21,22:B1-3,K12");
    // Numbering starts at 1 with the first move, whichever side made it.
    currentNode = checkers.add(checkers.add(0, "22-18", "22-18"), "12x19", "12x19");
    EXPECT_EQ(clipboardLineText(), "1. 22-18 12x19 *");
}

TEST(ClipboardTest, ShogiLinesAreUsiPositionCommands)
{
    LineTree tree(GameKind::Shogi);
    EXPECT_EQ(clipboardLineText(), "position startpos moves");
    currentNode = tree.add(tree.add(tree.add(0, "c3c4", "P-7f"), "g7g6", "P-3d"), "b2h8+", "Bx2b+");
    EXPECT_EQ(clipboardLineText(), "position startpos moves 7g7f 3c3d 8h2b+");

    LineTree custom(GameKind::Shogi, "4k4/9/9/9/9/9/9/9/4K4[PPr] b - - 0 1");
    EXPECT_EQ(clipboardLineText(), "position sfen 4k4/9/9/9/9/9/9/9/4K4 w 2Pr 1 moves");
    currentNode = custom.add(0, "R@e5", "R*5e");
    EXPECT_EQ(clipboardLineText(), "position sfen 4k4/9/9/9/9/9/9/9/4K4 w 2Pr 1 moves R*5e");

    // What is copied reads back as the same game.
    std::string root;
    std::vector<std::string> moves;
    readUsiPosition(clipboardLineText(), root, moves);
    EXPECT_EQ(root, rootText);
    EXPECT_EQ(moves, std::vector<std::string>{"R@e5"});
}

TEST(ClipboardTest, CopyPutsTheLineOnTheClipboardAsWideText)
{
    LineTree tree(GameKind::Chess);
    currentNode = tree.add(0, "e2e4", "e4");
    copyGameToClipboard();
    EXPECT_EQ(serviceCalls.clipboardCopies, std::vector<std::u16string>{u"1. e4 *"});
}

} // namespace
