// Walks through the live game's move tree (moveTree, currentNode).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_types.h"

// Node indexes from the first move after the root down to node, in order; empty for the root
// and for an index outside the tree.
std::vector<std::int32_t> pathToNode(std::int32_t node);

// The move ids along pathToNode(node): the moves an engine request replays from the start.
std::vector<std::string> pathMoveIds(std::int32_t node);

// Makes the path from the root to node the main line: every node on the way up becomes its
// parent's mainChild. Nothing for an index outside the tree.
void makeMainLine(std::int32_t node);

// The child that continues the main line: mainChild when it is one of the children, else the
// first child; -1 for a leaf or an index outside the tree.
std::int32_t mainLineChild(std::int32_t node);

// The root, the path to node, then the main-line continuation below it to a leaf (from the root
// for an index outside the tree; empty for an empty tree).
std::vector<std::int32_t> lineThrough(std::int32_t node);

// lineThrough(currentNode).
std::vector<std::int32_t> currentLineNodes();

