// The session file (".tsession"): the whole move tree with every variation, each node's clocks
// and evaluation, the current node, the mode and sides, the clocks and how the game ended.
// Reading takes two steps: the text is checked whole and its moves are queued for the replay;
// once the replay has rebuilt the tree, finishSessionLoad restores what the moves cannot carry.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view sessionHeader = "tovrin-session 1";
inline constexpr std::size_t maxSessionNodes = 20000;

struct SessionNode {
    std::int32_t parent = -1;
    std::string move;
    std::array<std::int64_t, 2> clock{};
    std::int32_t analysed = 0;
    std::int32_t eval = 0;
    std::int32_t evalDepth = 0;
    std::int32_t mainChild = -1;
};

// A session read and waiting for its replay.
struct PendingSession {
    bool pending = false;
    std::int32_t kind = 0;
    std::int32_t mode = 0;
    std::int32_t aiSide = 1;
    std::int32_t flipped = 0;
    std::int32_t timeControlOn = 0;
    std::int32_t clockExpired = 0;
    std::int32_t manualEndReason = 0;
    std::int32_t result = 0;
    std::int32_t endReason = 0;
    std::int32_t currentNode = 0;
    std::array<std::int64_t, 2> clock{};
    std::int64_t increment = 0;
    std::int64_t byoyomi = 0;
    std::u16string label;
    std::string root;
    std::vector<SessionNode> nodes;
};
// Pending only between readSession and the finishSessionLoad (or abandonLoad) after the replay.
extern PendingSession pendingSession;

// The session file of the live game, its running clock brought up to date first.
std::string writeSession();
// The same text as the live game stands, clocks as they are.
std::string sessionText();

// Checks the text whole (lines, keys, ranges, the tree's shape, the recorded end, the start
// position judged as the file's game kind) into session; false for a text that is refused.
// Changes nothing else.
bool readSessionText(std::string_view text, PendingSession& session);

// Once the replay has rebuilt the tree (moveTree, every node with its position): the tree is the
// file's, and the end the file records is one the game allows at its current node. Changes nothing.
bool rebuiltSessionHolds(const PendingSession& session);
// What the moves cannot carry, from the file into the live game: each node's clocks, evaluation and
// main child, the mode, sides, clocks and label, the current node and its position.
void restoreSessionGame(const PendingSession& session);
// Keeps the recorded end once the rest is restored: as the live game's result, or in Analysis, where
// positions stay open to analysis, as the stated end of the current line's last node.
void keepSessionEnd(const PendingSession& session);

// True when the text was accepted and its load has started; false when nothing was changed.
bool readSession(std::string_view text);
// After the replay: checks the rebuilt tree and the recorded end against the file and restores
// its clocks, evaluations, sides, mode, label, current node and result. False: abandon the load.
bool finishSessionLoad();
void clearPendingSession();

// The name ends in ".tsession" (any case) after at least one character.
bool isSessionPath(const std::filesystem::path& path);
