// Saving and opening tournament files: full and template saves, what refuses a save or an open
// and leaves everything as it was, byte-order marks and CR LF, and journals handed on.
#include <gtest/gtest.h>

#include <string>

#include "core/text_util.h"
#include "tests/support/scratch_folder.h"
#include "tests/tournament/tourney_fixture.h"
#include "tournament/tourney_files.h"
#include "tournament/tourney_text.h"

namespace {

namespace fs = std::filesystem;

class TourneyFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tourney tourney = startedEvent(TourneyFormat::Knockout, 4);
        tourney.title = u"Spring Cup";
        tourney.revision = 40;
        installTourney(tourney);
        savedRevision = 0;
        journalPath.clear();
    }
    void TearDown() override { journalPath.clear(); }

    fs::path write(const std::string& name, const std::string& bytes)
    {
        EXPECT_TRUE(writeFileAtomically(scratch / name, bytes, false));
        return scratch / name;
    }

    // Everything an open or a save may change.
    struct Snapshot {
        Tourney tourney;
        std::uint32_t saved;
        std::size_t journalled;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    static Snapshot snapshot() { return {currentTourney, savedRevision, tourneyHookCalls.journalled.size()}; }

    ScratchFolder scratch;
};

TEST_F(TourneyFilesTest, FullSaveOpensAsTheSameTournamentAndCountsAsSaved)
{
    const fs::path path = scratch / "cup.ttour";
    ASSERT_TRUE(saveTourneyFile(path, false));
    EXPECT_EQ(savedRevision, 40u);
    EXPECT_EQ(readWholeFile(path), writeTourney(currentTourney, false, false));

    const Tourney saved = currentTourney;
    currentTourney = Tourney{};
    currentTourney.revision = 50;
    ASSERT_TRUE(openTourneyFile(path));
    EXPECT_EQ(currentTourney.revision, 52u);
    EXPECT_EQ(savedRevision, 52u);
    EXPECT_EQ(currentResolved.revision, 52);
    Tourney reread = currentTourney;
    reread.revision = saved.revision;
    EXPECT_EQ(reread, saved);
    EXPECT_EQ(tourneyHookCalls.journalled, std::vector<std::uint32_t>{52});
    EXPECT_EQ(tourneyHookCalls.published, std::vector<std::uint32_t>{52});
}

TEST_F(TourneyFilesTest, TemplateSaveLeavesTheTournamentUnsaved)
{
    const fs::path path = scratch / "template.ttour";
    ASSERT_TRUE(saveTourneyFile(path, true));
    EXPECT_EQ(savedRevision, 0u);
    EXPECT_EQ(readWholeFile(path), writeTourney(currentTourney, false, true));
}

TEST_F(TourneyFilesTest, LiveGamesRefuseAFullSaveOnly)
{
    currentGame(0).live = 1;
    EXPECT_FALSE(saveTourneyFile(scratch / "full.ttour", false));
    EXPECT_FALSE(fs::exists(scratch / "full.ttour"));
    EXPECT_EQ(savedRevision, 0u);
    EXPECT_TRUE(saveTourneyFile(scratch / "template.ttour", true));
}

TEST_F(TourneyFilesTest, TheOpenJournalIsNeverSavedOverInAnyLetterCase)
{
    const fs::path journal = write("Cup.tjournal", "T10R journal bytes");
    journalPath = journal;
    for (const char* name : {"Cup.tjournal", "CUP.TJOURNAL", "cup.tJournal"}) {
        EXPECT_FALSE(saveTourneyFile(scratch / name, false)) << name;
        EXPECT_FALSE(saveTourneyFile(scratch / name, true)) << name;
    }
    EXPECT_EQ(readWholeFile(journal), "T10R journal bytes");
    EXPECT_TRUE(saveTourneyFile(scratch / "cup.ttour", false));
}

TEST_F(TourneyFilesTest, AFailedWriteKeepsTheOldFile)
{
    const fs::path path = write("cup.ttour", "old");
    platform::FileLease lease;
    ASSERT_TRUE(platform::takeLease(scratch / "cup.ttour.tovrin-lease", lease));
    EXPECT_FALSE(saveTourneyFile(path, false));
    platform::releaseLease(lease);
    EXPECT_EQ(readWholeFile(path), "old");
    EXPECT_EQ(savedRevision, 0u);
    EXPECT_FALSE(saveTourneyFile(scratch / "no-folder" / "cup.ttour", false));
}

TEST_F(TourneyFilesTest, ByteOrderMarkAndCrLfOpen)
{
    std::string text = writeTourney(currentTourney, false, false);
    std::string crlf = "\xEF\xBB\xBF";
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Tourney before = currentTourney;
    ASSERT_TRUE(openTourneyFile(write("crlf.ttour", crlf)));
    EXPECT_EQ(currentTourney.title, u"Spring Cup");
    EXPECT_EQ(currentTourney.games.size(), before.games.size());
}

TEST_F(TourneyFilesTest, RefusedFilesChangeNothing)
{
    const std::string good = writeTourney(currentTourney, false, false);
    Tourney liveOpen = currentTourney;
    liveOpen.games[0].live = 1;
    const std::string liveText = writeTourney(liveOpen, false, false);
    // A newer revision of the format.
    std::string newer = good;
    newer.replace(0, newer.find('\n'), "tovrin-tournament 3");
    std::string oversized = good;
    oversized.resize(maxTourneyTextBytes + 1, '\n');
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"newer format", newer},
        {"damaged", good.substr(0, good.size() / 2) + "x" + good.substr(good.size() / 2)},
        {"cut short", good.substr(0, good.size() - 5)},
        {"cut at a line's end", good.substr(0, good.rfind('\n', good.size() - 2) + 1)},
        {"a live game without a result", liveText},
        {"one byte over the limit", oversized},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + good},
    };
    for (const auto& [name, bytes] : files) {
        const Snapshot before = snapshot();
        EXPECT_FALSE(openTourneyFile(write("refused.ttour", bytes))) << name;
        EXPECT_EQ(snapshot(), before) << name;
    }
    EXPECT_FALSE(openTourneyFile(scratch / "missing.ttour"));
    EXPECT_FALSE(openTourneyFile(scratch.path));
    ASSERT_TRUE(platform::makeFifo(scratch / "pipe.ttour")); // refused without waiting for a writer
    EXPECT_FALSE(openTourneyFile(scratch / "pipe.ttour"));
    EXPECT_TRUE(tourneyHookCalls.recovered.empty());
}

// A file whose bouts are paired but hold no games (written by hand, with its count right) has
// them made on opening, and numbered, so that they can be played at once.
TEST_F(TourneyFilesTest, GamesMadeOnOpeningGetTables)
{
    std::string text;
    std::size_t lines = 0;
    const std::string good = writeTourney(currentTourney, false, false);
    for (std::size_t at = good.find('\n') + 1; at < good.size();) {
        const std::size_t end = good.find('\n', at) + 1;
        const std::string line = good.substr(at, end - at);
        if (!line.starts_with("game ")) {
            text += line;
            ++lines;
        }
        at = end;
    }
    text = "tovrin-tournament 2 lines " + std::to_string(lines) + "\n" + text;
    ASSERT_TRUE(openTourneyFile(write("no-games.ttour", text)));
    ASSERT_EQ(currentTourney.games.size(), 2u);
    for (const TourneyGame& game : currentTourney.games) EXPECT_GT(game.table, 0);
    EXPECT_EQ(tabledGames().size(), 2u);
}

TEST_F(TourneyFilesTest, LiveGamesWithResultsOpenNoLongerLive)
{
    Tourney tourney = currentTourney;
    tourney.games[0].live = 1;
    tourney.games[0].result = TourneyResult::Draw;
    ASSERT_TRUE(openTourneyFile(write("finished.ttour", writeTourney(tourney, false, false))));
    EXPECT_EQ(currentTourney.games[0].live, 0);
    EXPECT_EQ(currentTourney.games[0].result, TourneyResult::Draw);
}

TEST_F(TourneyFilesTest, LinkAndAnOpenJournalRefuseOpening)
{
    const fs::path path = scratch / "cup.ttour";
    ASSERT_TRUE(saveTourneyFile(path, false));
    const auto refused = [&](const char* why) {
        const Snapshot before = snapshot();
        EXPECT_FALSE(openTourneyFile(path)) << why;
        EXPECT_EQ(snapshot(), before) << why;
    };
    linkHosting = true;
    refused("hosting");
    linkHosting = false;
    linkClient = true;
    refused("joined");
    linkClient = false;
    journalPath = scratch / "open.journal";
    refused("journal open");
    journalPath.clear();
    EXPECT_TRUE(openTourneyFile(path));
}

TEST_F(TourneyFilesTest, JournalMagicGoesToRecoveryWhateverTheName)
{
    const fs::path journal = write("looks-like.ttour", "T10R\x01\x02 not a tournament text");
    const Snapshot before = snapshot();
    EXPECT_FALSE(openTourneyFile(journal));
    EXPECT_EQ(tourneyHookCalls.recovered, std::vector<fs::path>{journal});
    EXPECT_EQ(snapshot(), before);
    recoveryAccepts = true;
    EXPECT_TRUE(openTourneyFile(write("short", "T10R")));
    EXPECT_FALSE(openTourneyFile(write("shorter", "T10")));
    EXPECT_EQ(tourneyHookCalls.recovered.size(), 2u);
}

} // namespace
