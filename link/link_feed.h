// The spectator feed: who may see a game, the LIVE list of tournament games, the watched game's
// STATE lines and the board grid of BOARD lines for Spectators, and the hosting computer's own
// table of live boards.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "link/link_framing.h"
#include "link/link_host.h"

// A compact view of one live game as of its tick.
struct BoardSnapshot {
    std::int32_t kind = 0;
    std::int32_t moveCount = 0;
    std::int32_t sideToMove = 0;
    std::int32_t result = 0;
    std::int64_t clock0 = 0; // ms, the side to move's running turn deducted
    std::int64_t clock1 = 0;
    std::uint64_t tick = 0;  // ms, when it was taken
    std::uint8_t running = 0; // clocks, at least one move and no result
    std::string cells;       // the position's board string
    std::string promoted;    // one "0" or "1" per cell, 81 of them
    std::string hand;        // shogi pieces in hand
};

// Every running tournament game on the hosting computer, by game id. Written only by the host
// network thread; read by the hosting computer's live-games grid under liveBoardsLock.
extern std::map<std::int32_t, BoardSnapshot> liveBoards;
extern std::mutex liveBoardsLock;

// The one visibility rule: a peer playing for one of the game's players, else nobody for a
// friendly game, else by the host's LivePolicy.
bool maySeeGame(const LinkHost& host, const LinkPeer& peer, const LiveGame& game);
BoardSnapshot snapshotLiveGame(const LiveGame& game, std::uint64_t now);
std::string boardLine(std::int32_t game, const BoardSnapshot& snapshot);

// A changed tournament game: its entry in liveBoards, and BOARD to the grid followers that may see it.
void updateLiveBoard(LinkHost& host, const LiveGame& game);
// LIVE lines of every running tournament game the peer may see, by ascending id.
void sendLiveSnapshot(LinkHost& host, LinkPeer& peer);
// GRID with exactly two fields; WATCH with at least two.
void handleGrid(LinkHost& host, LinkPeer& peer, const LinkMessage& message);
void handleWatch(LinkHost& host, LinkPeer& peer, const LinkMessage& message);
// At most every 250 ms: one LIVE line per changed game to each peer that may see it and is
// neither busy in a running game nor following that game move by move.
void sendLiveFeed(LinkHost& host);
// Empties liveBoards under its lock.
void clearLiveBoards();
