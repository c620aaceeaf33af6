#include "core/move_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/live_game.h"

namespace {
using Nodes = std::vector<std::int32_t>;

std::int32_t addNode(std::int32_t parent, const std::string& id)
{
    MoveNode node;
    node.move.id = id;
    node.parent = parent;
    moveTree.push_back(node);
    const auto index = static_cast<std::int32_t>(moveTree.size() - 1);
    moveTree[parent].children.push_back(index);
    return index;
}

//  0 ─ 1 e2e4 ─ 2 e7e5 ─ 3 g1f3
//    │        └ 4 c7c5 ─ 5 g1f3     (a side variation)
//    └ 6 d2d4
class MoveTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        moveTree.assign(1, MoveNode{});
        currentNode = 0;
        addNode(0, "e2e4");
        addNode(1, "e7e5");
        addNode(2, "g1f3");
        addNode(1, "c7c5");
        addNode(4, "g1f3");
        addNode(0, "d2d4");
    }
    void TearDown() override
    {
        moveTree.assign(1, MoveNode{});
        currentNode = 0;
    }
};

TEST(LiveGame, StartsAsOneEmptyRoot)
{
    ASSERT_EQ(moveTree.size(), 1u);
    EXPECT_EQ(currentNode, 0);
    const MoveNode& root = moveTree[0];
    EXPECT_TRUE(root.move.id.empty());
    EXPECT_EQ(root.move.from, -1);
    EXPECT_EQ(root.move.to, -1);
    EXPECT_EQ(root.mainChild, -1);
    // Every board has 81 cells; a chess or checkers board leaves 64..80 empty.
    EXPECT_EQ(root.position.board, std::string(81, '.'));
    EXPECT_EQ(currentLineNodes(), Nodes{0});
}

TEST_F(MoveTreeTest, PathToNodeExcludesTheRoot)
{
    EXPECT_EQ(pathToNode(0), Nodes{});
    EXPECT_EQ(pathToNode(3), (Nodes{1, 2, 3}));
    EXPECT_EQ(pathToNode(5), (Nodes{1, 4, 5}));
    EXPECT_EQ(pathToNode(6), Nodes{6});
    EXPECT_EQ(pathToNode(-1), Nodes{});
    EXPECT_EQ(pathToNode(7), Nodes{});
}

TEST_F(MoveTreeTest, MainLineChildPrefersAValidMainChild)
{
    EXPECT_EQ(mainLineChild(3), -1);
    EXPECT_EQ(mainLineChild(1), 2); // nothing chosen: the first child
    moveTree[1].mainChild = 4;
    EXPECT_EQ(mainLineChild(1), 4);
    moveTree[1].mainChild = 5; // a node, but not a child of 1
    EXPECT_EQ(mainLineChild(1), 2);
    EXPECT_EQ(mainLineChild(99), -1);
}

TEST_F(MoveTreeTest, MakeMainLineRedirectsEveryAncestor)
{
    currentNode = 1;
    EXPECT_EQ(currentLineNodes(), (Nodes{0, 1, 2, 3}));
    makeMainLine(5);
    EXPECT_EQ(moveTree[4].mainChild, 5);
    EXPECT_EQ(moveTree[1].mainChild, 4);
    EXPECT_EQ(moveTree[0].mainChild, 1);
    EXPECT_EQ(currentLineNodes(), (Nodes{0, 1, 4, 5}));
    currentNode = 0;
    EXPECT_EQ(currentLineNodes(), (Nodes{0, 1, 4, 5}));
}

TEST_F(MoveTreeTest, CurrentLineFollowsThePathToTheCurrentNodeFirst)
{
    moveTree[0].mainChild = 6; // the main line starts elsewhere
    currentNode = 4;
    EXPECT_EQ(currentLineNodes(), (Nodes{0, 1, 4, 5}));
    currentNode = 3;
    EXPECT_EQ(currentLineNodes(), (Nodes{0, 1, 2, 3}));
}

TEST_F(MoveTreeTest, DamagedLinksEndTheWalkInsteadOfLooping)
{
    moveTree[2].parent = 3;   // a parent after its child
    moveTree[3].children = {1}; // a child before its parent
    moveTree[3].mainChild = 1;
    currentNode = 3;
    const Nodes line = currentLineNodes();
    EXPECT_LE(line.size(), moveTree.size());
    EXPECT_LE(pathToNode(2).size(), moveTree.size());
    makeMainLine(2); // must return
}
} // namespace
