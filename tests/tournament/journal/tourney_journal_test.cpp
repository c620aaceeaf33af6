#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/storage_kind.h"
#include "tests/support/engine_folder.h"
#include "tests/tournament/journal/journal_fixture.h"
#include "tournament/tourney_files.h"
#include "tournament/tourney_hooks.h"
#include "tournament/tourney_recovery.h"

namespace {

TEST_F(JournalTest, WritesOnlyWhenTheTextChanges)
{
    ASSERT_TRUE(startJournal(path));
    EXPECT_EQ(journalPath, path.lexically_normal());
    const auto written = std::filesystem::last_write_time(path);
    const std::string bytes = fileBytes(path);
    EXPECT_TRUE(bytes.starts_with(journalMagic));
    // Sealed: the tournament text is not readable in the file.
    EXPECT_EQ(bytes.find("tovrin-tournament"), std::string::npos);
    EXPECT_TRUE(journalUpdate(currentTourney));
    EXPECT_EQ(fileBytes(path), bytes); // a fresh nonce would have changed every byte
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

TEST_F(JournalTest, RelativePathIsMadeAbsoluteAndNormal)
{
    const CurrentFolder inside(folder.path);
    std::filesystem::create_directories(folder / "sub");
    ASSERT_TRUE(startJournal("sub/../event.ttour"));
    EXPECT_EQ(journal.path, path);
    EXPECT_EQ(journalPath, path);
    // The organiser's file commands compare with the normalised form.
    EXPECT_FALSE(saveTourneyFile(folder.path / "sub" / ".." / "EVENT.ttour", true));
}

TEST_F(JournalTest, RefusesAnOverlongPathAndWhileLinkRuns)
{
    EXPECT_FALSE(startJournal(folder.path / std::string(240, 'x')));
    linkHosting = true;
    EXPECT_FALSE(startJournal(path));
    linkHosting = false;
    linkClient = true;
    EXPECT_FALSE(startJournal(path));
    EXPECT_FALSE(journalIsOpen());
}

// A RAM disk loses the journal with the power: refused there, before any file is made; the same
// tournament is journalled on the disk.
TEST_F(JournalTest, RefusesARamDisk)
{
    if (platform::storageOf("/dev/shm") != platform::StorageKind::Memory) GTEST_SKIP() << "no RAM file system at /dev/shm";
    const ScratchFolder ram("/dev/shm");
    EXPECT_FALSE(startJournal(ram / "event.ttour"));
    EXPECT_FALSE(journalIsOpen());
    EXPECT_TRUE(journalPath.empty());
    EXPECT_TRUE(std::filesystem::is_empty(ram.path)) << "no lease and no journal file";
    EXPECT_TRUE(startJournal(path));
}

TEST_F(JournalTest, KeyFileOthersCanReadIsRefused)
{
    ASSERT_TRUE(startJournal(path));
    closeJournalLocked();
    std::filesystem::permissions(journalKeyPath, std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    EXPECT_FALSE(startJournal(path));
    EXPECT_FALSE(journalIsOpen());
    EXPECT_TRUE(journalPath.empty());
}

TEST_F(JournalTest, MadeKeyIsPrivate)
{
    ASSERT_TRUE(startJournal(path));
    const auto perms = std::filesystem::status(journalKeyPath).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::file_size(journalKeyPath), 32u);
}

TEST_F(JournalTest, FailedWriteRefusesUntilClosedAndRestarted)
{
    ASSERT_TRUE(startJournal(path));
    // A folder where the file should be: the atomic replace fails.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    ++currentTourney.revision;
    EXPECT_FALSE(journalUpdate(currentTourney));
    EXPECT_TRUE(journal.failed);
    std::filesystem::remove(path);
    ++currentTourney.revision;
    EXPECT_FALSE(journalUpdate(currentTourney)); // stays failed
    closeJournalLocked();
    EXPECT_FALSE(journal.failed);
    EXPECT_TRUE(startJournal(path));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(JournalTest, LiveGameMustFitItsTournamentGame)
{
    ASSERT_TRUE(startJournal(path));
    markLive(0);
    LiveGame game = liveGameOf(0, firstMoves(GameKind::Checkers, 2));
    LiveGame friendly = game;
    friendly.friendly = 1;
    friendly.id = -5;
    EXPECT_TRUE(journalLiveGame(friendly));
    LiveGame swapped = game;
    std::swap(swapped.players[0], swapped.players[1]);
    EXPECT_FALSE(journalLiveGame(swapped));
    LiveGame notLive = game;
    notLive.id = 1;
    EXPECT_FALSE(journalLiveGame(notLive));
    EXPECT_FALSE(journal.failed); // a misfit is refused, not a failure
    EXPECT_TRUE(journalLiveGame(game));
    EXPECT_EQ(journal.savedGames.at(0).seats, (std::array<std::int32_t, 2>{0, 0}));

    // Withdrawing a player of the running game is refused while the journal holds it.
    Tourney withdrawn = currentTourney;
    withdrawn.players.at(static_cast<std::size_t>(game.players[0])).withdrawn = 1;
    EXPECT_FALSE(journalUpdate(withdrawn));
    EXPECT_EQ(journal.tourney, currentTourney);
    // Once the game has a result its entry is dropped and any change goes through.
    withdrawn.games[0].result = TourneyResult::Draw;
    EXPECT_TRUE(journalUpdate(withdrawn));
    EXPECT_TRUE(journal.savedGames.empty());
}

TEST_F(JournalTest, GoteGameStoresBlackAsSideZero)
{
    installEvent(TourneyFormat::Gauntlet, 4, GameKind::Shogi);
    currentTourney.games[0].gote = 1;
    ASSERT_TRUE(startJournal(path));
    markLive(0);
    const LiveGame game = liveGameOf(0, firstMoves(GameKind::Shogi, 3));
    EXPECT_EQ(game.players[0], currentTourney.games[0].black);
    EXPECT_TRUE(journalLiveGame(game));
    closeJournalLocked();
    ASSERT_TRUE(recoverFromJournal(path));
    EXPECT_EQ(journal.savedGames.at(0).players[0], currentTourney.games[0].black);
}

// What the reader refuses and what it takes, one line changed at a time.
TEST_F(JournalTest, LiveGameLinesAreCheckedAgainstTheReplay)
{
    const std::vector<std::string> moves = firstMoves(GameKind::Checkers, 3);
    ASSERT_EQ(moves.size(), 3u);
    struct Case {
        const char* name;
        std::int32_t revision;
        std::vector<std::string> moves;
        GameResult result;
        bool accepted;
    };
    const Case cases[] = {
        {"revision below the move count", 2, moves, GameResult::Running, false},
        {"revision equal to the move count", 3, moves, GameResult::Running, true},
        {"a running game with a recorded resignation", 3, moves, GameResult::SecondWins, true},
        {"an illegal move", 3, {moves[0], moves[0], moves[2]}, GameResult::Running, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeJournalLocked();
        installEvent(TourneyFormat::Gauntlet, 4, GameKind::Checkers);
        ASSERT_TRUE(startJournal(path));
        markLive(0);
        // Stored as the host would; the reader alone judges the line.
        LiveGame game = liveGameOf(0, c.moves, c.result);
        game.revision = c.revision;
        journal.savedGames[0] = game;
        ++journal.tourney.revision;
        {
            const std::lock_guard<std::mutex> held(journal.lock);
            ASSERT_TRUE(journalWrite());
        }
        closeJournalLocked();
        ASSERT_TRUE(journalOpen(path));
        EXPECT_EQ(journalLoad(), c.accepted);
    }
}

TEST_F(JournalTest, RecoveryRestoresTournamentAndRunningGame)
{
    const std::vector<std::string> moves = firstMoves(GameKind::Checkers, 6);
    ASSERT_TRUE(startJournal(path));
    ASSERT_EQ(recordResult(1, static_cast<std::int32_t>(TourneyResult::WhiteWins), -1, false), RecordStatus::Recorded);
    markLive(0);
    ASSERT_TRUE(journalLiveGame(liveGameOf(0, moves)));
    const Tourney before = currentTourney;
    closeJournalLocked();

    currentTourney = Tourney{};
    ASSERT_TRUE(openTourneyFile(path)); // the magic sends it to the recovery
    EXPECT_EQ(currentTourney, before);
    EXPECT_EQ(journalPath, path);
    ASSERT_EQ(journal.savedGames.count(0), 1u);
    const LiveGame& game = journal.savedGames.at(0);
    EXPECT_EQ(game.moves, moves);
    EXPECT_EQ(game.clockMs, (std::array<std::int64_t, 2>{60000, 59000}));
    EXPECT_EQ(game.position.sideToMove, 0);
    // Journalling goes on at the same place.
    EXPECT_TRUE(journalIsOpen());
    EXPECT_FALSE(startJournal(path));
}

TEST_F(JournalTest, RecoveryEntersResultsOfGamesThatEnded)
{
    // Colours are reversed only in shogi replays.
    struct Case {
        const char* name;
        GameKind kind;
        std::uint8_t gote;
        GameResult result;
        TourneyResult entered;
    };
    const Case cases[] = {
        {"first mover wins", GameKind::Checkers, 0, GameResult::FirstWins, TourneyResult::WhiteWins},
        {"second mover wins", GameKind::Chess, 0, GameResult::SecondWins, TourneyResult::BlackWins},
        {"first mover wins with colours reversed", GameKind::Shogi, 1, GameResult::FirstWins, TourneyResult::BlackWins},
        {"second mover wins with colours reversed", GameKind::Shogi, 1, GameResult::SecondWins, TourneyResult::WhiteWins},
        {"draw", GameKind::Checkers, 0, GameResult::Draw, TourneyResult::Draw},
        {"agreed shogi draw", GameKind::Shogi, 0, GameResult::Draw, TourneyResult::Draw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeJournalLocked();
        installEvent(TourneyFormat::Gauntlet, 4, c.kind);
        currentTourney.games[0].gote = c.gote;
        LiveGame game = liveGameOf(0, firstMoves(c.kind, 2), c.result);
        if (c.kind == GameKind::Shogi && c.result == GameResult::Draw) game.endReason = 107;
        leaveJournal(game);
        ASSERT_TRUE(recoverFromJournal(path));
        EXPECT_EQ(currentTourney.games[0].result, c.entered);
        EXPECT_EQ(currentTourney.games[0].live, 0);
        EXPECT_TRUE(journal.savedGames.empty());
    }
}

TEST_F(JournalTest, RecoveredKnockoutDrawWaitsToBeReplayed)
{
    installEvent(TourneyFormat::Knockout, 4, GameKind::Checkers);
    const std::int32_t g = boutGame(currentTourney, 0);
    leaveJournal(liveGameOf(g, firstMoves(GameKind::Checkers, 2), GameResult::Draw));
    ASSERT_TRUE(journalOpen(path));
    ASSERT_TRUE(journalLoad());
    const Tourney journalled = journal.tourney;
    closeJournalLocked();

    ASSERT_TRUE(recoverFromJournal(path));
    const TourneyGame& game = currentTourney.games.at(static_cast<std::size_t>(g));
    EXPECT_EQ(game.result, TourneyResult::None);
    EXPECT_EQ(game.live, 0);
    EXPECT_GT(game.revision, journalled.games.at(static_cast<std::size_t>(g)).revision);
    EXPECT_GT(currentTourney.revision, journalled.revision);
    // The journal holds the released game.
    EXPECT_EQ(journal.tourney, currentTourney);
}

TEST_F(JournalTest, DrawnShogiGameIsReplayedWithColoursReversed)
{
    installEvent(TourneyFormat::Gauntlet, 4, GameKind::Shogi);
    currentTourney.games[0].live = 1;
    const std::uint32_t revision = currentTourney.games[0].revision;
    EXPECT_FALSE(replayDrawnShogiBout(0, GameResult::Draw, 107)); // an agreed draw counts
    EXPECT_FALSE(replayDrawnShogiBout(0, GameResult::FirstWins, endFromPosition));
    EXPECT_FALSE(replayDrawnShogiBout(99, GameResult::Draw, endFromPosition));
    ASSERT_TRUE(replayDrawnShogiBout(0, GameResult::Draw, endFromPosition));
    EXPECT_EQ(currentTourney.games[0].gote, 1);
    EXPECT_EQ(currentTourney.games[0].live, 0);
    EXPECT_EQ(currentTourney.games[0].result, TourneyResult::None);
    EXPECT_EQ(currentTourney.games[0].revision, revision + 1);
    // Nothing left to change: still handled, nothing flips back.
    EXPECT_TRUE(replayDrawnShogiBout(0, GameResult::Draw, endFromPosition));
    EXPECT_EQ(currentTourney.games[0].gote, 1);

    installEvent(TourneyFormat::Gauntlet, 4, GameKind::Chess);
    currentTourney.games[0].live = 1;
    EXPECT_FALSE(replayDrawnShogiBout(0, GameResult::Draw, endFromPosition));
}

TEST_F(JournalTest, RefusedReplayCommitMarksTheJournalFailed)
{
    installEvent(TourneyFormat::Gauntlet, 4, GameKind::Shogi);
    ASSERT_TRUE(startJournal(path));
    markLive(0);
    std::filesystem::remove(path);
    std::filesystem::create_directory(path); // every write now fails
    EXPECT_TRUE(replayDrawnShogiBout(0, GameResult::Draw, endFromPosition));
    EXPECT_TRUE(journal.failed);
    EXPECT_EQ(currentTourney.games[0].live, 1);
}

} // namespace
