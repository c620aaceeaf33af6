// Games on a Link host under load: pairs of joined load peers play scripted chess games through
// the host, one thread driving them all, each move timed from its MOVE to the mover's STATE.
// Serves the load test and the games mode of the link-load tool.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "link/link_host.h"
#include "tests/support/link_load.h"

// Knights out and back four times: legal in every round, and the sixteenth ply puts the start
// position on the board for the fifth time, which ends the game as a draw (and is answered all
// the same).
inline const std::vector<std::string> loadGameScript = {
    "g1f3", "g8f6", "f3g1", "f6g8", "b1c3", "b8c6", "c3b1", "c6b8",
    "g1f3", "g8f6", "f3g1", "f6g8", "b1c3", "b8c6", "c3b1", "c6b8",
};

struct LoadGame {
    std::int32_t id = 0;
    std::array<std::size_t, 2> seats{}; // indexes into LoadRun::peers
    std::array<std::int64_t, 2> seen{-1, -1}; // the move count of each seat's latest STATE
    std::size_t ply = 0;
    std::int64_t sentMicros = -1;       // the MOVE waiting for its answer
    std::size_t rounds = 0;             // games played to the end
    std::int64_t lastResult = -1;       // of the last game played to the end
    std::int64_t lastReason = -1;
    std::uint64_t nextMoveMs = 0;       // the mover thinks until then
    std::array<std::uint64_t, 2> lastSentMs{}; // each seat's latest MOVE
};

struct LoadGamesRun {
    std::uint64_t paceMs = 0; // each move waits this long after the one before was answered
    // A player's moves are at least this far apart, so that it keeps within the host's limit of
    // messages a second (0: as fast as the host answers).
    std::uint64_t playerSpacingMs = 0;
    std::vector<LoadGame> games;
    std::size_t sent = 0;
    std::size_t answered = 0;
    std::vector<std::int64_t> roundTripsMicros;
};

// A friendly chess game between the two peers, without clocks, under the game's id.
inline void queueLoadMatch(LinkHost& host, const LoadRun& run, LoadGame& game)
{
    game.seen = {-1, -1};
    game.ply = 0;
    game.sentMicros = -1;
    const auto peerId = [&run](std::size_t index) { return std::to_string(numberField(run.peers[index].greeting, 2)); };
    queueHostCommand(host, "match " + std::to_string(game.id) + " 0 " + peerId(game.seats[0]) + " " +
                               peerId(game.seats[1]) + " -1 -1 0 0 0 1");
}

// Takes what arrived for one seat: STATE lines of its game noted, the mover's answer timed.
inline void readGameSeat(LoadGamesRun& games, LoadRun& run, LoadGame& game, std::size_t side)
{
    readArrivedMessages(run.peers[game.seats[side]].peer, [&](const std::string& payload) {
        if (!payload.starts_with("STATE ") || numberField(payload, 1) != game.id) return;
        const std::int64_t moves = numberField(payload, 2);
        game.seen[side] = moves;
        const std::size_t mover = game.ply % 2;
        if (side != mover || game.sentMicros < 0 || moves != static_cast<std::int64_t>(game.ply) + 1) return;
        games.roundTripsMicros.push_back(platform::monotonicMicros() - game.sentMicros);
        game.nextMoveMs = platform::monotonicMillis() + games.paceMs;
        ++games.answered;
        game.sentMicros = -1;
        if (++game.ply == loadGameScript.size()) {
            ++game.rounds;
            game.lastResult = numberField(payload, 3);
            game.lastReason = numberField(payload, 4);
        }
    });
}

// The joined peers, two by two, play rounds of the script (a new game under the same id after
// each) until rounds are played or seconds have passed. True when every move was answered.
inline bool playLoadGames(LinkHost& host, LoadRun& run, LoadGamesRun& games, std::size_t rounds,
                          std::uint64_t seconds)
{
    std::vector<std::size_t> joined;
    for (std::size_t i = 0; i < run.peers.size(); ++i) {
        if (run.peers[i].joined) joined.push_back(i);
    }
    games.games.resize(joined.size() / 2);
    for (std::size_t g = 0; g < games.games.size(); ++g) {
        LoadGame& game = games.games[g];
        game.id = static_cast<std::int32_t>(g + 1);
        game.seats = {joined[2 * g], joined[2 * g + 1]};
        queueLoadMatch(host, run, game);
    }
    const std::uint64_t endMs = platform::monotonicMillis() + seconds * 1000;
    std::uint64_t lastProgress = platform::monotonicMillis();
    std::vector<platform::SocketWait> waits;
    for (;;) {
        const std::uint64_t now = platform::monotonicMillis();
        const bool timeUp = seconds > 0 && now >= endMs;
        bool busy = false;
        for (LoadGame& game : games.games) {
            if (game.ply == loadGameScript.size()) {
                if (game.rounds >= rounds || timeUp) continue;
                queueLoadMatch(host, run, game);
            }
            const std::size_t mover = game.ply % 2;
            if (game.sentMicros >= 0) {
                busy = true; // its answer is owed
                continue;
            }
            if (timeUp) continue;
            busy = true;
            if (game.seen[mover] != static_cast<std::int64_t>(game.ply) || game.nextMoveMs > now) continue;
            if (game.lastSentMs[mover] != 0 && now < game.lastSentMs[mover] + games.playerSpacingMs) continue;
            LoadPeer& load = run.peers[game.seats[mover]];
            game.lastSentMs[mover] = now;
            game.sentMicros = platform::monotonicMicros();
            tlsEncrypt(load.peer.tls, framePayload("MOVE " + std::to_string(game.id) + " " + std::to_string(game.ply) +
                                                   " " + loadGameScript[game.ply]));
            ++games.sent;
            sendWithoutReading(load.peer);
        }
        const bool owed = games.answered < games.sent;
        if (!busy && !owed) break;
        if (now > lastProgress + peerPatienceMs) break;
        waits.clear();
        for (const LoadGame& game : games.games) {
            for (std::size_t seat : game.seats) {
                platform::SocketWait wait{run.peers[seat].peer.socket};
                wait.wantWrite = !run.peers[seat].peer.tls.cipherOut.empty();
                waits.push_back(wait);
            }
        }
        platform::waitForSockets(waits, nullptr, games.paceMs > 0 || games.playerSpacingMs > 0 ? 1 : 100);
        std::size_t w = 0;
        for (LoadGame& game : games.games) {
            for (std::size_t side = 0; side < 2; ++side) {
                const platform::SocketWait& wait = waits[w++];
                if (!wait.readable && !wait.writable && !wait.broken) continue;
                const std::size_t before = games.answered;
                const std::int64_t seenBefore = game.seen[side];
                readGameSeat(games, run, game, side);
                if (games.answered != before || game.seen[side] != seenBefore) lastProgress = platform::monotonicMillis();
            }
        }
    }
    return games.answered == games.sent;
}
