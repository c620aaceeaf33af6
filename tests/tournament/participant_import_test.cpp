// Participant lists as spreadsheets and other programs write them: byte-order marks, CR LF,
// quotes, blank and header lines, teams, limits and hostile names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_util.h"
#include "tests/support/scratch_folder.h"
#include "tests/tournament/tourney_fixture.h"
#include "tournament/participant_import.h"
#include "tournament/tourney_text.h"

namespace {

// name, team name ("" none)
using Entry = std::pair<std::u16string, std::u16string>;

std::vector<Entry> roster()
{
    std::vector<Entry> entries;
    for (const TourneyPlayer& player : currentTourney.players) {
        const bool teamed = player.team >= 0;
        entries.emplace_back(player.name, teamed ? currentTourney.teams.at(static_cast<std::size_t>(player.team)).name : u"");
    }
    return entries;
}

class ParticipantImportTest : public ::testing::Test {
protected:
    void SetUp() override { installTourney(Tourney{}); }
    ScratchFolder scratch;
};

TEST_F(ParticipantImportTest, ListsOnATableOfCases)
{
    const std::u16string forty(40, u'n');
    struct Case {
        const char* name;
        std::string text;
        std::vector<Entry> players;
    };
    const Case cases[] = {
        {"plain lines", "Ada\nBo\n", {{u"Ada", u""}, {u"Bo", u""}}},
        {"byte-order mark and header", "\xEF\xBB\xBFName;Team\r\nAda;Blue\r\nBo;Red\r\n", {{u"Ada", u"Blue"}, {u"Bo", u"Red"}}},
        {"lower-case header, comma", "name,team\nAda,Blue\n", {{u"Ada", u"Blue"}}},
        {"a header word later is still skipped", "Ada\nName\n", {{u"Ada", u""}}},
        {"mark only on the first line", "Ada\n\xEF\xBB\xBF" "Bo\n", {{u"Ada", u""}, {u"\uFEFFBo", u""}}},
        {"blank lines and blank names", "\n\r\n  \n;Blue\nAda\n\n", {{u"Ada", u""}}},
        {"no line feed at the end", "Ada\r\nBo", {{u"Ada", u""}, {u"Bo", u""}}},
        {"one carriage return removed", "Ada\r\r\n", {{u"Ada", u""}}},
        {"quoted cell with a comma", "\"Smith, John\",Blue\n", {{u"Smith, John", u"Blue"}}},
        {"doubled quotes inside quotes", "x\"y\"\"z\"w\n", {{u"xy\"zw", u""}}},
        {"further cells ignored", "Ada;Blue;1999;extra\n", {{u"Ada", u"Blue"}}},
        {"a name already there, in any letter case, is skipped", "Ada\nADA\nada \n\xC3\x89mile\n\xC3\xA9MILE\nBo\n",
         {{u"Ada", u""}, {u"\u00C9mile", u""}, {u"Bo", u""}}},
        {"names cleaned", "  Ada\t \x1B[31m\n\xE2\x80\xAE" "Bo\n", {{u"Ada [31m", u""}, {u"Bo", u""}}},
        {"over-long name cut to 40", std::string(45, 'n') + "\n", {{forty, u""}}},
        {"formula names guarded after a cut to 39", std::string("=") + std::string(45, 'n') + "\n@cmd\n+1\n-Dash\n",
         {{std::u16string(u"'=") + std::u16string(38, u'n'), u""}, {u"'@cmd", u""}, {u"'+1", u""}, {u"-Dash", u""}}},
        {"formula team names guarded", "Ada;=HYPERLINK(\"x\")\n", {{u"Ada", u"'=HYPERLINK(x)"}}},
        {"markup kept as text", "<b>Ada</b>;<i>\n", {{u"<b>Ada</b>", u"<i>"}}},
        {"bad UTF-8 becomes U+FFFD", "A\xFF" "da\n\xC0\x80\n", {{u"A\uFFFDda", u""}, {u"\uFFFD\uFFFD", u""}}},
    };
    for (const Case& c : cases) {
        installTourney(Tourney{});
        const std::int32_t added = importParticipantsText(c.text);
        EXPECT_EQ(added, static_cast<std::int32_t>(c.players.size())) << c.name;
        EXPECT_EQ(roster(), c.players) << c.name;
        for (const TourneyPlayer& player : currentTourney.players) {
            EXPECT_EQ(player.withdrawn, 0);
            EXPECT_EQ(player.present, 1);
            EXPECT_EQ(player.aiLevel, 0);
        }
    }
}

TEST_F(ParticipantImportTest, ImportedNamesSurviveTheTournamentText)
{
    ASSERT_EQ(importParticipantsText(std::string("=") + std::string(60, 'x') + ";+" + std::string(60, 'y') + "\n" +
                                     std::string(39, 'z') + " w\n\xED\xA0\x80\n"),
              3);
    Tourney again;
    ASSERT_TRUE(readTourney(writeTourney(currentTourney, false, false), again));
    again.revision = currentTourney.revision;
    EXPECT_EQ(again, currentTourney);
    for (const TourneyPlayer& player : currentTourney.players) EXPECT_LE(player.name.size(), 40u);
}

TEST_F(ParticipantImportTest, TeamsAreFoundByExactNameUpToSixtyFour)
{
    std::string text = "Ada;Blue\nBo;blue\nCy;Blue\n";
    for (int t = 0; t < 70; ++t) {
        const std::string number = std::to_string(t);
        text += "P";
        text += number;
        text += ";T";
        text += number;
        text += "\n";
    }
    EXPECT_EQ(importParticipantsText(text), 73);
    ASSERT_EQ(currentTourney.teams.size(), 64u);
    EXPECT_EQ(currentTourney.players[0].team, 0);
    EXPECT_EQ(currentTourney.players[1].team, 1);
    EXPECT_EQ(currentTourney.players[2].team, 0);
    for (std::size_t t = 0; t < currentTourney.teams.size(); ++t) {
        EXPECT_EQ(currentTourney.teams[t].colour, static_cast<std::int32_t>(t % 8));
        EXPECT_EQ(currentTourney.teams[t].captain, -1);
    }
    // Two teams are taken by Blue and blue: the last eight players find no team.
    for (std::size_t p = 65; p < 73; ++p) EXPECT_EQ(currentTourney.players[p].team, -1) << p;
    EXPECT_EQ(currentTourney.players[64].team, 63);
}

TEST_F(ParticipantImportTest, StopsAtFiveHundredTwelvePlayers)
{
    Tourney tourney;
    tourney.players.resize(10, TourneyPlayer{.name = u"Early"});
    installTourney(tourney);
    std::string text;
    for (int p = 0; p < 600; ++p) {
        text += "N";
        text += std::to_string(p);
        text += "\n";
    }
    EXPECT_EQ(importParticipantsText(text), 502);
    EXPECT_EQ(currentTourney.players.size(), 512u);
    EXPECT_EQ(currentTourney.players.back().name, u"N501");
}

// What the status line reports: names added of names offered, a header line offering none, a
// duplicate or a name past the limit offered but not added.
TEST_F(ParticipantImportTest, TheReportCountsWhatWasOfferedAndWhatWasAdded)
{
    Tourney tourney;
    tourney.players.resize(10, TourneyPlayer{.name = u"Early"});
    installTourney(tourney);
    std::string text = "Name\nearly\n";
    for (int p = 0; p < 600; ++p) {
        text += "N";
        text += std::to_string(p);
        text += "\n";
    }
    const ParticipantImport report = readParticipantList(text);
    EXPECT_EQ(report.added, 502);
    EXPECT_EQ(report.offered, 601);
    EXPECT_FALSE(report.refused);

    installTourney(Tourney{});
    EXPECT_EQ(readParticipantList(std::string(maxParticipantFileBytes + 1, 'x')).refused, true);
    currentTourney.started = 1;
    EXPECT_EQ(readParticipantList("Ada\n").refused, true);
}

TEST_F(ParticipantImportTest, RevisionJournalAndRefusals)
{
    installTourney(Tourney{});
    currentTourney.revision = 7;
    EXPECT_EQ(importParticipantsText(""), 0);
    EXPECT_EQ(currentTourney.revision, 8u);
    EXPECT_EQ(tourneyHookCalls.journalled, std::vector<std::uint32_t>{8});
    EXPECT_EQ(tourneyHookCalls.published, std::vector<std::uint32_t>{8});

    // A journal that refuses leaves the players in but unpublished.
    journalAccepts = false;
    EXPECT_EQ(importParticipantsText("Ada\n"), 1);
    EXPECT_EQ(tourneyHookCalls.published.size(), 1u);

    const Tourney before = currentTourney;
    EXPECT_EQ(importParticipantsText(std::string(maxParticipantFileBytes + 1, 'a')), 0);
    EXPECT_EQ(currentTourney, before);

    installTourney(startedEvent(TourneyFormat::Knockout, 4));
    const Tourney started = currentTourney;
    EXPECT_EQ(importParticipantsText("Ada\n"), 0);
    EXPECT_EQ(currentTourney, started);
    EXPECT_TRUE(tourneyHookCalls.journalled.empty());
}

TEST_F(ParticipantImportTest, FilesBySizeAndState)
{
    const auto write = [&](const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(writeFileAtomically(scratch / name, bytes, false));
        return scratch / name;
    };
    EXPECT_EQ(importParticipantsCsv(write("list.csv", "\xEF\xBB\xBFName;Team\r\nAda;Blue\r\n")), 1);
    EXPECT_EQ(currentTourney.players.back().name, u"Ada");

    // Exactly the limit is read; one byte more is refused unread.
    std::string atLimit = "Bo\n";
    atLimit.resize(maxParticipantFileBytes, '\n');
    EXPECT_EQ(importParticipantsCsv(write("limit.csv", atLimit)), 1);
    const Tourney before = currentTourney;
    EXPECT_EQ(importParticipantsCsv(write("over.csv", atLimit + "\n")), 0);
    EXPECT_EQ(currentTourney, before);

    // A missing file's size is unknown: nothing changes. A folder cannot be read: the revision rises.
    EXPECT_EQ(importParticipantsCsv(scratch / "missing.csv"), 0);
    EXPECT_EQ(currentTourney, before);
    EXPECT_EQ(importParticipantsCsv(scratch.path), 0);
    EXPECT_EQ(currentTourney.players, before.players);
}

TEST_F(ParticipantImportTest, CellsSplitOutsideQuotesOnly)
{
    using Cells = std::vector<std::string>;
    EXPECT_EQ(participantCells(""), Cells{""});
    EXPECT_EQ(participantCells("a,b;c"), (Cells{"a", "b", "c"}));
    EXPECT_EQ(participantCells("\"a,b;c\",d"), (Cells{"a,b;c", "d"}));
    EXPECT_EQ(participantCells("\"a\"\"b\""), Cells{"a\"b"});
    EXPECT_EQ(participantCells("\"open, never closed"), Cells{"open, never closed"});
    EXPECT_EQ(participantCells(",,"), (Cells{"", "", ""}));
    EXPECT_EQ(participantCells("\"\""), Cells{""});
}

} // namespace
