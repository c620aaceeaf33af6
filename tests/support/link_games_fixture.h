// A started Link host whose rules service is the program folder's own, with two scripted
// players seated in games the organiser's "match" command creates, and readers of the host's
// game lines. The clock is manual, so clocks, byoyomi and flag falls are moved by hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/engine_folder.h"
#include "tests/support/link_host_fixture.h"

// A STATE or LIVE line's numbers, and a STATE's moves.
struct GameLine {
    std::string verb;
    std::int64_t game = -1;
    std::int64_t moves = -1;
    std::int64_t result = -1;
    std::int64_t reason = -1;
    std::int64_t clock0 = 0;
    std::int64_t clock1 = 0;
    std::int64_t running = -1;
    std::int64_t offer = -2;
    std::int64_t revision = -1;
    std::string body;
};

inline GameLine readGameLine(const std::string& payload)
{
    GameLine line;
    line.verb = messageField(payload, 0);
    std::int64_t* numbers[] = {&line.game,   &line.moves,   &line.result, &line.reason,  &line.clock0,
                               &line.clock1, &line.running, &line.offer,  &line.revision};
    for (std::size_t i = 0; i < std::size(numbers); ++i) *numbers[i] = numberField(payload, i + 1);
    const std::size_t newline = payload.find('\n');
    if (newline != std::string::npos) line.body = payload.substr(newline + 1);
    return line;
}

class LinkGamesTest : public LinkHostTest {
protected:
    // The host's rules queries start ./Fairy from the current folder.
    CurrentFolder folder{programFolder};
    std::vector<JoinedPeer> players;

    // Two players from addresses of their own; the first plays seat 0 of every game here.
    void seatPlayers()
    {
        players.push_back(join(LinkRole::Player, "white", "127.0.0.2"));
        players.push_back(join(LinkRole::Player, "black", "127.0.0.3"));
    }

    JoinedPeer& seat(std::size_t side) { return players[side]; }

    // "match" with the seated players; each receives its MATCH, then the first STATE.
    GameLine startGame(std::int32_t game, GameKind kind, const std::string& times = "0 0 0", bool friendly = true,
                       const std::string& start = {}, std::array<int, 2> playerIndexes = {-1, -1})
    {
        queueHostCommand(*host, "match " + std::to_string(game) + " " + std::to_string(static_cast<int>(kind)) + " " +
                                    std::to_string(seat(0).peerId) + " " + std::to_string(seat(1).peerId) + " " +
                                    std::to_string(playerIndexes[0]) + " " + std::to_string(playerIndexes[1]) + " " +
                                    times + " " + (friendly ? "1" : "0") + (start.empty() ? "" : " " + start));
        GameLine first;
        for (std::size_t side = 0; side < 2; ++side) {
            const std::string match = nextReply(seat(side).peer).value_or("");
            EXPECT_EQ(messageField(match, 0), "MATCH") << match;
            EXPECT_EQ(numberField(match, 3), static_cast<std::int64_t>(side));
            first = readGameLine(nextReply(seat(side).peer).value_or(""));
            EXPECT_EQ(first.verb, "STATE");
        }
        return first;
    }

    // The next game line the peer receives.
    GameLine nextLine(TestPeer& peer) { return readGameLine(nextReply(peer).value_or("")); }

    // A move by a side; the STATE both players receive.
    GameLine play(std::int32_t game, std::size_t side, std::size_t count, const std::string& move)
    {
        EXPECT_TRUE(sendPayload(seat(side).peer, "MOVE " + std::to_string(game) + " " + std::to_string(count) + " " + move));
        const GameLine mine = nextLine(seat(side).peer);
        const GameLine theirs = nextLine(seat(1 - side).peer);
        EXPECT_EQ(mine.revision, theirs.revision) << move;
        return mine;
    }

    // Moves from the start of a game, each checked as accepted.
    GameLine playAll(std::int32_t game, const std::vector<std::string>& moves, std::size_t first = 0)
    {
        GameLine last;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            last = play(game, (first + i) % 2, first + i, moves[i]);
            EXPECT_EQ(last.moves, static_cast<std::int64_t>(first + i + 1)) << moves[i];
        }
        return last;
    }
};
