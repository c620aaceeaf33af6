// The real journal over a scratch folder with a key of its own, and a started event whose
// games are played over Link. The Link flags answer linkHosting and linkClient.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/rules_service.h"
#include "tests/support/engine_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/tournament/tourney_builders.h"
#include "tournament/tourney_hooks.h"
#include "tournament/tourney_journal.h"
#include "tournament/tourney_operations.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"

extern bool linkHosting;
extern bool linkClient;

inline void installEvent(TourneyFormat format, std::int32_t players, GameKind kind)
{
    Tourney tourney = makeRoster(format, players);
    tourney.gameKind = kind;
    startTourney(tourney);
    currentTourney = std::move(tourney);
    currentResolved.revision = -1;
    ensureResolved();
    assignTables(currentTourney);
}

inline std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The first legal move at each ply, as far as the game goes.
inline std::vector<std::string> firstMoves(GameKind kind, std::size_t plies)
{
    EngineContext context;
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(kind);
    while (request.moves.size() < plies) {
        const PositionState state = queryPositionState(context, request);
        if (state.legalMoves.empty()) break;
        request.moves.push_back(state.legalMoves.front().id);
    }
    return request.moves;
}

// A live game of the tournament game with these moves, as the Link host holds it.
inline LiveGame liveGameOf(std::int32_t index, std::vector<std::string> moves,
                           GameResult result = GameResult::Running)
{
    const TourneyGame& game = currentTourney.games.at(static_cast<std::size_t>(index));
    LiveGame live;
    live.id = index;
    live.kind = currentTourney.gameKind;
    live.players = playingOrder(game);
    live.seats = {3, 4};
    live.result = result;
    live.clockMs = {60000, 59000};
    live.revision = static_cast<std::int32_t>(moves.size());
    live.moves = std::move(moves);
    return live;
}

// Marks a game live as the start of a Link game does.
inline void markLive(std::int32_t index)
{
    currentTourney.games.at(static_cast<std::size_t>(index)).live = 1;
    ++currentTourney.revision;
    currentResolved.revision = -1;
    ASSERT_TRUE(journalUpdate(currentTourney));
}

class JournalTest : public ::testing::Test {
protected:
    // Live chess and shogi games are replayed through the program folder's Fairy.
    CurrentFolder engines{programFolder};
    ScratchFolder folder{diskScratchBase()};
    std::filesystem::path path;

    void SetUp() override
    {
        closeJournalLocked();
        linkHosting = false;
        linkClient = false;
        journalKeyPath = folder / "key" / "journal.key";
        path = folder / "event.ttour";
        installEvent(TourneyFormat::Gauntlet, 4, GameKind::Checkers);
    }
    void TearDown() override
    {
        closeJournalLocked();
        journalKeyPath.clear();
        expectNoChildProcesses();
    }

    // Journals the event, marks game 0 live with its moves stored, and closes as a crash would
    // leave it (the lease released by the system).
    void leaveJournal(const LiveGame& game)
    {
        ASSERT_TRUE(startJournal(path));
        markLive(game.id);
        ASSERT_TRUE(journalLiveGame(game));
        closeJournalLocked();
    }
};
