// The results CSV and the printable HTML: golden files of one event per format, formula and
// markup guards, what is listed and what is left out, and tidy over every page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/text_util.h"
#include "tests/support/scratch_folder.h"
#include "tests/tournament/export_events.h"
#include "tests/tournament/tourney_fixture.h"
#include "tests/tournament/tourney_texts.h"
#include "tournament/tourney_exports.h"
#include "tournament/tourney_operations.h"

namespace {

namespace fs = std::filesystem;

struct ExportEvent {
    const char* name;
    Tourney (*make)();
};
const ExportEvent exportEvents[] = {{"knockout", knockoutExportEvent},
                                    {"blood_rounds", bloodRoundsExportEvent},
                                    {"gauntlet", gauntletExportEvent},
                                    {"duals", dualsExportEvent}};

std::size_t count(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

// Complete lines of the CSV, header included.
std::vector<std::string> csvLines(const std::string& csv)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = csv.find('\n'); end != std::string::npos; end = csv.find('\n', start)) {
        lines.push_back(csv.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(start, csv.size()) << "the last line has no line feed";
    return lines;
}

class TourneyExportsTest : public ::testing::Test {
protected:
    void SetUp() override { loadTourneyTexts(); }

    // The text against its golden file; TOVRIN_UPDATE_GOLDEN=1 writes the file instead.
    static void expectGolden(const std::string& text, const std::string& name)
    {
        const fs::path golden = fs::path(TOURNEY_FIXTURES) / name;
        if (std::getenv("TOVRIN_UPDATE_GOLDEN")) {
            ASSERT_TRUE(writeFileAtomically(golden, text, false));
        }
        EXPECT_EQ(text, readWholeFile(golden)) << name;
    }

    ScratchFolder scratch;
};

TEST_F(TourneyExportsTest, GoldenFilesOfEachFormat)
{
    for (const ExportEvent& event : exportEvents) {
        installTourney(event.make());
        expectGolden(resultsCsvText(), std::string("export_") + event.name + ".csv");
        expectGolden(tourneyHtmlText(), std::string("export_") + event.name + ".html");
    }
}

TEST_F(TourneyExportsTest, TidyFindsNoErrorsInAnyPage)
{
    if (std::system("command -v tidy > /dev/null 2>&1") != 0) GTEST_SKIP() << "tidy is not installed on this machine";
    for (const ExportEvent& event : exportEvents) {
        installTourney(event.make());
        const fs::path page = scratch / (std::string(event.name) + ".html");
        const fs::path report = scratch / "tidy.txt";
        const fs::path exitCode = scratch / "exit.txt";
        ASSERT_TRUE(exportTourneyHtml(page));
        const std::string command =
            std::string("tidy -errors -q '") + page.string() + "' > '" + report.string() + "' 2>&1; echo $? > '" + exitCode.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // tidy exits with 2 when it found errors; 1 is warnings only.
        EXPECT_LT(std::stoi(readWholeFile(exitCode)), 2) << event.name << "\n" << readWholeFile(report);
        EXPECT_EQ(readWholeFile(report).find("Error"), std::string::npos) << event.name << "\n" << readWholeFile(report);
    }
}

TEST_F(TourneyExportsTest, CsvFieldQuotesAndGuardsFormulas)
{
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", "\"\""},
        {u"Ada", "\"Ada\""},
        {u"=SUM(A1)", "\"'=SUM(A1)\""},
        {u"+1", "\"'+1\""},
        {u"-Dash", "\"'-Dash\""},
        {u"@cmd", "\"'@cmd\""},
        {u"\tx", "\"'\tx\""},
        {u"\rx", "\"'\rx\""},
        {u"a=b", "\"a=b\""},
        {u"Say \"hi\", then go", "\"Say \"\"hi\"\", then go\""},
        {u"=\"", "\"'=\"\"\""},
        {u"\u2212 / +", "\"\u2212 / +\""},
        {u"x\xD800y", "\"x\xEF\xBF\xBDy\""}, // a lone surrogate becomes U+FFFD
    };
    for (const auto& [text, field] : cases) EXPECT_EQ(csvField(text), field) << toUtf8(text);
}

TEST_F(TourneyExportsTest, CsvHeaderAloneWithoutGames)
{
    installTourney(makeRoster(TourneyFormat::Knockout, 4));
    EXPECT_EQ(resultsCsvText(), "round,table,board,white,black,result\n");
}

// Names as entered, guarded and quoted; the result as the program writes it, never guarded;
// and the table a finished game was played at.
TEST_F(TourneyExportsTest, CsvLinesCarryPlainNamesTablesBoardsAndResultTokens)
{
    Tourney tourney = startedEvent(TourneyFormat::Knockout, 4);
    tourney.players[0].name = u"=SUM(A1)";
    tourney.players[0].aiLevel = 2;
    tourney.players[3].name = u"Jo \"the\" Rook";
    tourney.players[2].withdrawn = 1; // game 1: player 1 against withdrawn player 2, at no table
    installTourney(tourney);
    const std::vector<std::string> lines = csvLines(resultsCsvText());
    ASSERT_EQ(lines.size(), 3u);
    // The semifinal at table 1 has no result; the other is a forfeit, its token as it stands.
    EXPECT_EQ(lines[1], "\"Semifinal\",1,1,\"'=SUM(A1)\",\"Jo \"\"the\"\" Rook\",\xC2\xB7");
    EXPECT_EQ(lines[2], "\"Semifinal\",0,1,\"P2\",\"P3\",+ / \xE2\x88\x92");

    ASSERT_EQ(recordResult(0, 2, -1, false), RecordStatus::Recorded);
    const std::vector<std::string> decided = csvLines(resultsCsvText());
    ASSERT_EQ(decided.size(), 4u); // the final now has its game
    EXPECT_EQ(decided[1], "\"Semifinal\",1,1,\"'=SUM(A1)\",\"Jo \"\"the\"\" Rook\",0 \xE2\x80\x93 1")
        << "the table it was played at";
    EXPECT_EQ(decided[3], "\"Final\",1,1,\"Jo \"\"the\"\" Rook\",\"P2\",\xC2\xB7") << "table 1 is free again";
}

TEST_F(TourneyExportsTest, CsvLeavesOutDetachedGamesAndNumbersDualsBoards)
{
    installTourney(startedEvent(TourneyFormat::Duals, 8, 2));
    currentTourney.games.push_back(TourneyGame{.bout = -1, .white = 0, .black = 1});
    currentResolved.revision = -1;
    const std::vector<std::string> lines = csvLines(resultsCsvText());
    ASSERT_EQ(lines.size(), 5u);
    for (int board = 1; board <= 4; ++board) {
        EXPECT_NE(lines[static_cast<std::size_t>(board)].find(std::string(",") + std::to_string(board) + ",\"P"), std::string::npos)
            << lines[static_cast<std::size_t>(board)];
    }
}

TEST_F(TourneyExportsTest, HostileNamesAreInertInBothExports)
{
    for (const ExportEvent& event : exportEvents) {
        installTourney(event.make());
        const std::string html = tourneyHtmlText();
        EXPECT_EQ(html.find("<b>"), std::string::npos) << event.name;
        EXPECT_EQ(html.find("<script"), std::string::npos) << event.name;
        EXPECT_EQ(count(html, "<"), count(html, ">")) << event.name;
        for (const std::string& line : csvLines(resultsCsvText())) {
            // Every field of a name is quoted; none starts a formula inside its quotes. The last
            // field is the program's own result token.
            const std::string names = line.substr(0, line.rfind(','));
            for (const char* start : {",\"=", ",\"+", ",\"-", ",\"@", ",=", ",+", ",-", ",@"}) {
                EXPECT_EQ(names.find(start), std::string::npos) << event.name << ": " << line;
            }
        }
    }
}

TEST_F(TourneyExportsTest, TitleIsEscapedInTitleAndHeading)
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 2);
    tourney.title = u"<b>Cup</b>";
    installTourney(tourney);
    const std::string html = tourneyHtmlText();
    EXPECT_NE(html.find("<title>&lt;b&gt;Cup&lt;/b&gt;</title>"), std::string::npos);
    EXPECT_NE(html.find("<h1>&lt;b&gt;Cup&lt;/b&gt;</h1>"), std::string::npos);
    EXPECT_FALSE(html.ends_with("</html>"));
}

TEST_F(TourneyExportsTest, StandingsOnePerGroupWithARowPerEntrant)
{
    installTourney(startedEvent(TourneyFormat::Knockout, 8));
    EXPECT_EQ(count(tourneyHtmlText(), "<th>#<th>"), 0u);

    Tourney tourney = makeRoster(TourneyFormat::Gauntlet, 10);
    tourney.groups = 3;
    startTourney(tourney);
    installTourney(tourney);
    const std::string html = tourneyHtmlText();
    ASSERT_EQ(count(html, "<th>#<th>Name<th>Points<th>W<th>D<th>L</tr>"), 3u);
    const std::size_t groupB = html.find("<h2>Group B</h2>");
    const std::size_t groupC = html.find("<h2>Group C</h2>");
    const std::size_t pairings = html.find("<h2>Pairings</h2>");
    ASSERT_TRUE(groupB < groupC && groupC < pairings);
    std::vector<std::set<std::int32_t>> members(3);
    for (std::size_t b = 0; b < currentTourney.bouts.size(); ++b) {
        const auto group = static_cast<std::size_t>(currentTourney.bouts[b].group);
        members.at(group).insert({currentResolved.pairs[b].first, currentResolved.pairs[b].second});
    }
    EXPECT_EQ(members[0].size() + members[1].size() + members[2].size(), 10u);
    EXPECT_EQ(count(html.substr(0, groupB), "<tr><td>"), members[0].size());
    EXPECT_EQ(count(html.substr(groupB, groupC - groupB), "<tr><td>"), members[1].size());
    EXPECT_EQ(count(html.substr(groupC, pairings - groupC), "<tr><td>"), members[2].size());
}

TEST_F(TourneyExportsTest, PairingsListOpenPlacesAndByesButNotTwoByes)
{
    // A Blood Rounds of five has bouts between two byes in its lower bracket.
    installTourney(bloodRoundsExportEvent());
    std::size_t listed = 0;
    bool doubleBye = false;
    for (const EntrantPair& pair : currentResolved.pairs) {
        if (pair.first == entrantBye && pair.second == entrantBye) {
            doubleBye = true;
        } else {
            ++listed;
        }
    }
    ASSERT_TRUE(doubleBye);
    const std::string html = tourneyHtmlText();
    const std::string table = html.substr(html.find("<h2>Pairings</h2>"));
    EXPECT_EQ(count(table.substr(0, table.find("</table>")), "<tr><td>"), listed);
    EXPECT_NE(table.find("<td><td>Bye<td>"), std::string::npos);
    EXPECT_NE(table.find("Waiting for previous match"), std::string::npos);
}

TEST_F(TourneyExportsTest, SignatureSheetsForTabledGamesWithSixtyRows)
{
    Tourney tourney = startedEvent(TourneyFormat::Knockout, 8);
    tourney.boards = 3; // one of the four first-round games waits without a table
    installTourney(tourney);
    const std::string html = tourneyHtmlText();
    ASSERT_EQ(count(html, "<div class=sheet>"), 3u);
    EXPECT_EQ(count(html, "<td style=width:180px><td style=width:180px></tr>"), 180u);
    EXPECT_NE(html.find("<tr><td>60<td style=width:180px>"), std::string::npos);
    EXPECT_EQ(html.find("<tr><td>61<td style=width:180px>"), std::string::npos);
    EXPECT_NE(html.find("<div class=sheet><h2>Quarterfinal \xC2\xB7 Table 1</h2><p>P1 \xE2\x80\x94 P8</p>"), std::string::npos);
    EXPECT_NE(html.find("<p>Signatures: ________________ &nbsp; ________________</p></div>"), std::string::npos);
}

TEST_F(TourneyExportsTest, ExportsWriteWholeFilesAndReportFailure)
{
    installTourney(knockoutExportEvent());
    EXPECT_TRUE(exportResultsCsv(scratch / "r.csv"));
    EXPECT_EQ(readWholeFile(scratch / "r.csv"), resultsCsvText());
    EXPECT_TRUE(exportTourneyHtml(scratch / "r.html"));
    EXPECT_EQ(readWholeFile(scratch / "r.html"), tourneyHtmlText());
    EXPECT_FALSE(exportResultsCsv(scratch / "missing" / "r.csv"));
    EXPECT_FALSE(exportTourneyHtml(scratch / "missing" / "r.html"));

    // A held lease leaves the old file in place.
    platform::FileLease lease;
    ASSERT_TRUE(platform::takeLease(scratch / "r.csv.tovrin-lease", lease));
    const std::string before = readWholeFile(scratch / "r.csv");
    currentTourney.players[0].name = u"changed";
    EXPECT_FALSE(exportResultsCsv(scratch / "r.csv"));
    platform::releaseLease(lease);
    EXPECT_EQ(readWholeFile(scratch / "r.csv"), before);
}

} // namespace
