// Live games of a journalled tournament: each change is stored before it is announced, a game
// the tournament does not hold as live is never announced, and a failed journal stops hosting.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/link_games_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/tournament/tourney_builders.h"
#include "tournament/tourney_hooks.h"
#include "tournament/tourney_journal.h"
#include "tournament/tourney_setup.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"

namespace {

class LinkJournalTest : public LinkGamesTest {
protected:
    ScratchFolder folder{diskScratchBase()};
    std::filesystem::path path = folder / "event.ttour";

    void SetUp() override
    {
        closeJournalLocked();
        journalKeyPath = folder / "key" / "journal.key";
        Tourney tourney = makeRoster(TourneyFormat::Gauntlet, 4);
        tourney.gameKind = GameKind::Checkers;
        ASSERT_TRUE(startTourney(tourney));
        currentTourney = std::move(tourney);
        currentResolved.revision = -1;
        ensureResolved();
        assignTables(currentTourney);
        ASSERT_TRUE(startJournal(path));
        LinkGamesTest::SetUp();
        seatPlayers();
    }

    void TearDown() override
    {
        LinkGamesTest::TearDown();
        closeJournalLocked();
        journalKeyPath.clear();
    }

    // Marks the game live, as the start of a Link game does, and returns its players in playing order.
    std::array<int, 2> markLive(std::int32_t index)
    {
        currentTourney.games.at(static_cast<std::size_t>(index)).live = 1;
        ++currentTourney.revision;
        currentResolved.revision = -1;
        EXPECT_TRUE(journalUpdate(currentTourney));
        const std::array<std::int32_t, 2> order = playingOrder(currentTourney.games.at(static_cast<std::size_t>(index)));
        return {order[0], order[1]};
    }

    std::vector<std::string> storedMoves(std::int32_t game)
    {
        std::lock_guard hold(journal.lock);
        const auto found = journal.savedGames.find(game);
        return found == journal.savedGames.end() ? std::vector<std::string>{} : found->second.moves;
    }
};

TEST_F(LinkJournalTest, EveryChangeIsStoredBeforeItIsAnnounced)
{
    startGame(0, GameKind::Checkers, "60 0 0", false, {}, markLive(0));
    play(0, 0, 0, "11-15");
    EXPECT_EQ(storedMoves(0), std::vector<std::string>{"11-15"});
}

TEST_F(LinkJournalTest, AGameTheTournamentDoesNotHoldLiveIsNotAnnounced)
{
    // Game 1 is not live: its players get their MATCH, and then nothing.
    queueHostCommand(*host, "match 1 1 " + std::to_string(seat(0).peerId) + " " + std::to_string(seat(1).peerId) +
                                " 0 1 60 0 0 0");
    EXPECT_EQ(messageField(nextReply(seat(0).peer).value_or(""), 0), "MATCH");
    EXPECT_EQ(ask(seat(0).peer, "PING 1"), "PONG 1");
    EXPECT_TRUE(storedMoves(1).empty());
    EXPECT_TRUE(eventsOf(LinkEventKind::JournalFailed).empty());
}

TEST_F(LinkJournalTest, AFailedJournalStopsHostingAndTheChangeIsNotAnnounced)
{
    startGame(0, GameKind::Checkers, "60 0 0", false, {}, markLive(0));
    // A folder where the file should be: the next write fails.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    ASSERT_TRUE(sendPayload(seat(0).peer, "MOVE 0 0 11-15"));
    const LinkEvent failed = awaitEvent(LinkEventKind::JournalFailed);
    EXPECT_EQ(failed.kind, LinkEventKind::JournalFailed);
    EXPECT_EQ(failed.a, 0);
    // The network thread has ended its loop; the organiser's side stops the host.
    EXPECT_TRUE(isLinkHosting(*host));
    EXPECT_EQ(host->stopRequested.load(), 1);
    stopHost(*host);
    EXPECT_EQ(readUntilClosed(seat(0).peer), std::vector<std::string>{});
    std::filesystem::remove(path);
}

} // namespace
