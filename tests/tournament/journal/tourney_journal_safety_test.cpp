// What the journal must survive: a crash at any moment, a damaged or foreign file, a second
// program at the same place, and live games of every kind to replay.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

#include "platform/process_basics.h"
#include "tests/tournament/journal/journal_fixture.h"
#include "tournament/tourney_files.h"
#include "tournament/tourney_hooks.h"

namespace {

// A forked helper, killed and reaped however the test ends.
struct Helper {
    int pid = -1;
    ~Helper() { platform::killAndReap(pid); }
};

bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 20000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::size_t lineCount(const std::filesystem::path& path)
{
    const std::string text = fileBytes(path);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Refused files change nothing: not the tournament, not the file, and no journal stays open.
void expectRefusedCleanly(const std::filesystem::path& file, const Tourney& before)
{
    const std::string bytes = fileBytes(file);
    EXPECT_FALSE(recoverFromJournal(file));
    EXPECT_EQ(currentTourney, before);
    EXPECT_FALSE(journalIsOpen());
    EXPECT_TRUE(journalPath.empty());
    EXPECT_EQ(fileBytes(file), bytes);
    EXPECT_FALSE(std::filesystem::exists(file.string() + std::string(journalLeaseSuffix)));
}

TEST_F(JournalTest, DamagedOrForeignJournalsAreRefused)
{
    ASSERT_TRUE(startJournal(path));
    ASSERT_EQ(recordResult(1, static_cast<std::int32_t>(TourneyResult::Draw), -1, false), RecordStatus::Recorded);
    closeJournalLocked();
    const std::string good = fileBytes(path);
    ASSERT_GT(good.size(), 100u);
    const Tourney before = currentTourney;

    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
    };
    const Case cases[] = {
        {"a byte of the text changed", [](std::string b) { b[b.size() / 2] ^= 0x01; return b; }},
        {"a byte of the nonce changed", [](std::string b) { b[5] ^= 0x80; return b; }},
        {"the tag changed", [](std::string b) { b.back() ^= 0x01; return b; }},
        {"one byte cut off", [](std::string b) { b.pop_back(); return b; }},
        {"cut to the magic and one byte", [](std::string b) { return b.substr(0, 5); }},
        {"a byte added", [](std::string b) { return b + 'x'; }},
        {"another magic", [](std::string b) { b[3] = 'X'; return b; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, c.damage(good));
        expectRefusedCleanly(path, before);
    }

    writeBytes(path, good);
    SCOPED_TRACE("copied to another path");
    const std::filesystem::path copy = folder / "copy.ttour";
    writeBytes(copy, good);
    expectRefusedCleanly(copy, before);

    SCOPED_TRACE("another user's key");
    journalKeyPath = folder / "other-key" / "journal.key";
    expectRefusedCleanly(path, before);
}

TEST_F(JournalTest, SwappedJournalsAreRefused)
{
    const std::filesystem::path other = folder / "other.ttour";
    ASSERT_TRUE(startJournal(path));
    closeJournalLocked();
    ASSERT_TRUE(startJournal(other));
    closeJournalLocked();
    const std::string first = fileBytes(path);
    writeBytes(path, fileBytes(other));
    writeBytes(other, first);
    const Tourney before = currentTourney;
    expectRefusedCleanly(path, before);
    expectRefusedCleanly(other, before);
}

TEST_F(JournalTest, SecondProgramIsRefusedUntilTheFirstDies)
{
    const std::filesystem::path ready = folder / "ready";
    Helper first;
    first.pid = platform::forkAndRun([&] {
        if (!startJournal(path)) return;
        std::ofstream(ready) << "journalling";
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(ready); }));

    EXPECT_FALSE(startJournal(path));
    EXPECT_FALSE(recoverFromJournal(path));
    EXPECT_FALSE(journalIsOpen());

    // The crash leaves the lease file behind; the next program takes it over.
    platform::killAndReap(first.pid);
    first.pid = -1;
    EXPECT_TRUE(std::filesystem::exists(path.string() + std::string(journalLeaseSuffix)));
    EXPECT_TRUE(recoverFromJournal(path));
    closeJournalLocked();
    EXPECT_FALSE(std::filesystem::exists(path.string() + std::string(journalLeaseSuffix)));
}

// The helper runs a scripted event: results of games 1.. and moves of the live game 0, in turn,
// and notes each step once its journal write has completed. Killed at a random step, the
// recovered event must hold that step or a later one, whole.
TEST_F(JournalTest, CrashAtAnyPointLosesNoAcceptedChange)
{
    installEvent(TourneyFormat::Gauntlet, 6, GameKind::Checkers);
    const std::size_t resultGames = currentTourney.games.size() - 1;
    const std::vector<std::string> moves = firstMoves(GameKind::Checkers, resultGames);
    ASSERT_EQ(moves.size(), resultGames);
    const std::size_t steps = 2 * resultGames;
    auto resultOf = [](std::size_t game) { return static_cast<std::int32_t>(game % 3); };
    const Tourney start = currentTourney;

    const char* asked = std::getenv("TOVRIN_JOURNAL_CRASH_ROUNDS");
    const int rounds = asked != nullptr ? std::max(1, std::atoi(asked)) : 20;
    std::mt19937 random(20261217);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::filesystem::path file = folder / ("round-" + std::to_string(round) + ".ttour");
        const std::filesystem::path progress = folder / ("round-" + std::to_string(round) + ".steps");
        const std::size_t killAfter = std::uniform_int_distribution<std::size_t>(0, steps)(random);
        currentTourney = start;

        Helper helper;
        helper.pid = platform::forkAndRun([&] {
            std::ofstream notes(progress, std::ios::app);
            if (!startJournal(file)) return;
            markLive(0);
            notes << "start\n" << std::flush;
            LiveGame game = liveGameOf(0, {});
            for (std::size_t step = 1; step <= steps; ++step) {
                bool written = false;
                if (step % 2 == 1) {
                    const std::size_t g = (step + 1) / 2;
                    written = recordResult(static_cast<std::int32_t>(g), resultOf(g), -1, false) == RecordStatus::Recorded;
                } else {
                    game.moves.push_back(moves[step / 2 - 1]);
                    ++game.revision;
                    written = journalLiveGame(game);
                }
                if (!written) return;
                notes << step << '\n' << std::flush;
            }
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        });
        ASSERT_GT(helper.pid, 0);
        ASSERT_TRUE(waitFor([&] { return lineCount(progress) >= killAfter + 1; }));
        platform::killAndReap(helper.pid);
        helper.pid = -1;

        currentTourney = Tourney{};
        ASSERT_TRUE(recoverFromJournal(file));
        std::size_t results = 0;
        for (std::size_t g = 1; g <= resultGames; ++g) {
            const TourneyResult result = currentTourney.games[g].result;
            if (result == TourneyResult::None) break;
            EXPECT_EQ(static_cast<std::int32_t>(result), resultOf(g));
            ++results;
        }
        for (std::size_t g = results + 1; g <= resultGames; ++g) EXPECT_EQ(currentTourney.games[g].result, TourneyResult::None);
        // The live game is in the journal from its first move on.
        const auto live = journal.savedGames.find(0);
        const std::vector<std::string> played = live == journal.savedGames.end() ? std::vector<std::string>{} : live->second.moves;
        EXPECT_TRUE(std::equal(played.begin(), played.end(), moves.begin()));
        EXPECT_TRUE(results == played.size() || results == played.size() + 1);
        EXPECT_GE(results + played.size(), killAfter);
        EXPECT_EQ(currentTourney.games[0].live, 1);
        closeJournalLocked();
    }
}

TEST_F(JournalTest, LiveChessGameEndedByMateNeedsThatResult)
{
    const std::vector<std::string> mate{"f2f3", "e7e5", "g2g4", "d8h4"};
    struct Case {
        const char* name;
        std::vector<std::string> moves;
        GameResult recorded;
        bool recovered;
    };
    const Case cases[] = {
        {"mate recorded as the second mover's win", mate, GameResult::SecondWins, true},
        {"mate recorded as the first mover's win", mate, GameResult::FirstWins, false},
        {"mate recorded as still running", mate, GameResult::Running, false},
        {"a move after the mate", {"f2f3", "e7e5", "g2g4", "d8h4", "e1f2"}, GameResult::SecondWins, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeJournalLocked();
        installEvent(TourneyFormat::Gauntlet, 4, GameKind::Chess);
        ASSERT_TRUE(startJournal(path));
        markLive(0);
        {
            const std::lock_guard<std::mutex> held(journal.lock);
            journal.savedGames[0] = liveGameOf(0, c.moves, c.recorded);
            ASSERT_TRUE(journalWrite());
            journalClose();
        }
        currentTourney = Tourney{};
        EXPECT_EQ(recoverFromJournal(path), c.recovered);
        if (c.recovered) {
            EXPECT_EQ(currentTourney.games[0].result, TourneyResult::BlackWins);
        }
    }
}

TEST_F(JournalTest, RunningChessAndShogiGamesAreReplayed)
{
    struct Case {
        GameKind kind;
        std::vector<std::string> moves;
        std::size_t positionKeys;
    };
    const Case cases[] = {
        {GameKind::Chess, {"e2e4", "e7e5", "g1f3"}, 4},
        {GameKind::Shogi, {"g3g4", "c7c6"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        closeJournalLocked();
        installEvent(TourneyFormat::Gauntlet, 4, c.kind);
        leaveJournal(liveGameOf(0, c.moves));
        currentTourney = Tourney{};
        ASSERT_TRUE(recoverFromJournal(path));
        const LiveGame& game = journal.savedGames.at(0);
        EXPECT_EQ(game.moves, c.moves);
        EXPECT_EQ(game.positionKeys.size(), c.positionKeys);
        EXPECT_EQ(game.position.sideToMove, static_cast<std::int32_t>(c.moves.size() % 2));
        EXPECT_FALSE(game.position.legalMoves.empty());
        EXPECT_EQ(currentTourney.games[0].live, 1);
    }
}

} // namespace
