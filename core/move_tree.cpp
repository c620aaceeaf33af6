#include "core/move_tree.h"

#include <algorithm>

#include "core/live_game.h"

namespace {
bool inTree(std::int32_t node)
{
    return node >= 0 && static_cast<std::size_t>(node) < moveTree.size();
}

// The parent of node when the tree's order invariant holds for it, else -1 (a damaged tree
// must end a walk rather than loop).
std::int32_t checkedParent(std::int32_t node)
{
    const std::int32_t parent = moveTree[node].parent;
    return parent >= 0 && parent < node ? parent : -1;
}
} // namespace

std::vector<std::int32_t> pathToNode(std::int32_t node)
{
    std::vector<std::int32_t> path;
    if (!inTree(node)) return path;
    for (std::int32_t m = node; m > 0; m = checkedParent(m)) path.push_back(m);
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<std::string> pathMoveIds(std::int32_t node)
{
    std::vector<std::string> ids;
    for (const std::int32_t n : pathToNode(node)) ids.push_back(moveTree[static_cast<std::size_t>(n)].move.id);
    return ids;
}

void makeMainLine(std::int32_t node)
{
    if (!inTree(node)) return;
    for (std::int32_t m = node; m > 0;) {
        const std::int32_t parent = checkedParent(m);
        if (parent < 0) return;
        moveTree[parent].mainChild = m;
        m = parent;
    }
}

std::int32_t mainLineChild(std::int32_t node)
{
    if (!inTree(node)) return -1;
    const MoveNode& n = moveTree[node];
    if (n.children.empty()) return -1;
    if (n.mainChild >= 0 && std::find(n.children.begin(), n.children.end(), n.mainChild) != n.children.end())
        return n.mainChild;
    return n.children.front();
}

std::vector<std::int32_t> currentLineNodes()
{
    return lineThrough(currentNode);
}

std::vector<std::int32_t> lineThrough(std::int32_t node)
{
    std::vector<std::int32_t> line;
    if (moveTree.empty()) return line;
    line.push_back(0);
    const std::vector<std::int32_t> path = pathToNode(node);
    line.insert(line.end(), path.begin(), path.end());
    // Children come after their parent, so a step that does not move forward means a damaged tree.
    for (std::int32_t m = line.back(), next = mainLineChild(m); next > m && inTree(next);
         m = next, next = mainLineChild(m))
        line.push_back(next);
    return line;
}

