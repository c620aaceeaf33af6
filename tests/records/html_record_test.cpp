#include "records/html_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/live_game.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "records/record_end.h"
#include "tests/doubles/recording.h"
#include "tests/records/record_fixtures.h"
#include "tests/support/engine_folder.h"
#include "tests/support/scratch_folder.h"

namespace {

struct PlayedMove {
    std::string notation;
    std::array<std::int64_t, 2> clock{}; // ms left per side after the move
};

// The live game as a line of moves from a root whose side to move is given; the last is current.
// A game against the persona from the standard start, still running, until the caller says otherwise.
void setLine(GameKind kind, std::int32_t rootSide, const std::vector<PlayedMove>& moves)
{
    gameMode = GameMode::PlayPersona;
    aiSide = 1;
    matchSeats[seatLinkGame] = matchSeats[seatEngineMatch] = -1;
    rootText.clear();
    livePosition = PositionState{};
    gameKind = kind;
    boardWidth = kind == GameKind::Shogi ? 9 : 8;
    moveTree.assign(1, MoveNode{});
    moveTree[0].hasPosition = 1;
    moveTree[0].position.sideToMove = rootSide;
    for (const PlayedMove& played : moves) {
        MoveNode node;
        node.parent = static_cast<std::int32_t>(moveTree.size()) - 1;
        node.move.notation = played.notation;
        node.move.id = played.notation;
        node.clock = played.clock;
        moveTree[static_cast<std::size_t>(node.parent)].children.push_back(static_cast<std::int32_t>(moveTree.size()));
        moveTree.push_back(node);
    }
    currentNode = static_cast<std::int32_t>(moveTree.size()) - 1;
}

class HtmlRecordTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (uiTexts.empty()) {
            CurrentFolder data(std::filesystem::path(TOVRIN_SOURCE_DIR) / "data");
            loadStartUpTexts();
        }
        languageIndex = 0;
        resetServiceDoubles();
        gameMode = GameMode::PlayPersona;
        aiSide = 1;
        matchSeats = {-1, 450, -1, -1, -1, -1, -1, -1, -1, -1};
        rootText.clear();
        livePosition = PositionState{};
    }

    void TearDown() override
    {
        gameKind = GameKind::Chess;
        boardWidth = 8;
        gameMode = GameMode::PlayPersona;
        moveTree.assign(1, MoveNode{});
        currentNode = 0;
        rootText.clear();
        livePosition = PositionState{};
        matchSeats = {-1, 450, -1, -1, -1, -1, -1, -1, -1, -1};
    }

    // The page against its golden file; TOVRIN_UPDATE_GOLDEN=1 writes the file instead.
    static void expectGolden(const std::string& page, const std::string& name)
    {
        const std::filesystem::path golden = std::filesystem::path(RECORD_FIXTURES) / name;
        if (std::getenv("TOVRIN_UPDATE_GOLDEN")) {
            ASSERT_TRUE(writeFileAtomically(golden, page, false));
        }
        EXPECT_EQ(page, fixtureBytes(name)) << name;
    }
};

// A chess game against the persona with a clock, the user playing White, still running.
void chessWithClock()
{
    setLine(GameKind::Chess, 0,
            {{"e4", {299000, 300000}}, {"e5", {299000, 298000}}, {"Nf3", {61000, 298000}}, {"Nc6", {61000, 0}},
             {"Bb5", {3600000, 0}}});
}

// A checkers game between two people from a position with White (the second side) to move, won by Black.
void checkersFromPositionWon()
{
    setLine(GameKind::Checkers, 1, {{"18-14", {}}, {"9x18", {}}, {"14-10", {}}, {"18-22", {}}});
    rootText = "W:W18,K25:B1,9";
    gameMode = GameMode::TwoPlayers;
    livePosition.result = GameResult::FirstWins;
    serviceReplies.resultReasonText = u"Black wins · White has no moves";
}

// A shogi Link game whose players' names hold markup.
void shogiLinkGame()
{
    setLine(GameKind::Shogi, 0, {{"P-7f", {59000, 60000}}, {"P-3d", {59000, 0}}, {"Bx2b+", {500, 0}}});
    matchSeats[seatLinkGame] = 3;
}

const std::array<std::u16string, 2> markupNames = {u"<b>Ada & \"Bo\"</b>", u"O'Neil <script>alert(1)</script>"};

TEST_F(HtmlRecordTest, GoldenPageOfEachGame)
{
    chessWithClock();
    expectGolden(writeHtmlRecord({}), "record_chess.html");
    checkersFromPositionWon();
    expectGolden(writeHtmlRecord({}), "record_checkers.html");
    shogiLinkGame();
    expectGolden(writeHtmlRecord(markupNames), "record_shogi.html");
}

TEST_F(HtmlRecordTest, TidyFindsNoErrors)
{
    if (std::system("command -v tidy > /dev/null 2>&1") != 0) GTEST_SKIP() << "tidy is not installed on this machine";
    ScratchFolder scratch;
    const std::pair<void (*)(), std::array<std::u16string, 2>> games[] = {
        {chessWithClock, {}}, {checkersFromPositionWon, {}}, {shogiLinkGame, markupNames}};
    int n = 0;
    for (const auto& [setUp, names] : games) {
        setUp();
        const std::filesystem::path page = scratch / ("page" + std::to_string(n++) + ".html");
        const std::filesystem::path report = scratch / "tidy.txt";
        const std::filesystem::path exitCode = scratch / "exit.txt";
        ASSERT_TRUE(writeFileAtomically(page, writeHtmlRecord(names), false));
        const std::string command =
            "tidy -errors -q '" + page.string() + "' > '" + report.string() + "' 2>&1; echo $? > '" + exitCode.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // tidy exits with 2 when it found errors; 1 is warnings only.
        EXPECT_LT(std::stoi(readWholeFile(exitCode)), 2) << readWholeFile(report);
        EXPECT_EQ(readWholeFile(report).find("Error"), std::string::npos) << readWholeFile(report);
    }
}

TEST_F(HtmlRecordTest, NamesAndMovesWithMarkupAreEscaped)
{
    shogiLinkGame();
    moveTree[1].move.notation = "<i>&";
    rootText = "4k4/9/9/9/9/9/9/9/4K4[] w - - 0 1";
    const std::string page = writeHtmlRecord(markupNames);
    EXPECT_NE(page.find("<td>&lt;b&gt;Ada &amp; &quot;Bo&quot;&lt;/b&gt;</tr>"), std::string::npos);
    EXPECT_NE(page.find("<td>O&#39;Neil &lt;script&gt;alert(1)&lt;/script&gt;</tr>"), std::string::npos);
    EXPECT_NE(page.find("<td>&lt;i&gt;&amp;<td class=c>0:59"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

// The start as players write it down: an SFEN for shogi (its side letters are the other way round
// from the internal text's), a FEN with a move number that can be.
TEST_F(HtmlRecordTest, TheStartPositionIsAnSfenOrALegalFen)
{
    shogiLinkGame();
    rootText = "4k4/9/9/9/9/9/9/9/4K4[Pp] w - - 0 1";
    EXPECT_NE(writeHtmlRecord({}).find("<tr><th>FEN / SFEN<td>4k4/9/9/9/9/9/9/9/4K4 b Pp 1</tr>"), std::string::npos);
    setLine(GameKind::Chess, 0, {{"e4"}});
    rootText = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 0";
    EXPECT_NE(writeHtmlRecord({}).find("<td>4k3/8/8/8/8/8/4P3/4K3 w - - 0 1</tr>"), std::string::npos);
}

// A result that a record stated and the board does not show: who won, and why when the record said.
TEST_F(HtmlRecordTest, AStatedResultNamesTheWinner)
{
    const struct {
        GameKind kind;
        RecordEnd stated;
        std::string cell;
    } cases[] = {
        {GameKind::Chess, {GameResult::FirstWins, endResignation}, "<td>White wins \u00B7 Resign</tr>"},
        {GameKind::Chess, {GameResult::SecondWins, endFromPosition}, "<td>Black wins</tr>"},
        {GameKind::Checkers, {GameResult::Draw, endFromPosition}, "<td>Draw</tr>"},
        {GameKind::Shogi, {GameResult::SecondWins, endTimeForfeit}, "<td>Gote wins \u00B7 Clock expired</tr>"},
    };
    for (const auto& c : cases) {
        setLine(c.kind, 0, {{"x"}});
        gameMode = GameMode::Analysis;
        moveTree.back().statedResult = c.stated.result;
        moveTree.back().statedEndReason = c.stated.reason;
        const std::string page = writeHtmlRecord({});
        EXPECT_NE(page.find("<tr><th>Result" + c.cell), std::string::npos) << c.cell << "\n" << page;
    }
}

TEST_F(HtmlRecordTest, PlayersByModeAndSeat)
{
    setLine(GameKind::Chess, 0, {});
    const struct {
        GameMode mode;
        std::int32_t aiSide;
        std::int32_t engineMatch;
        std::string rows;
    } cases[] = {
        {GameMode::PlayPersona, 0, -1, "<tr><th>White<td>Tovrin</tr><tr><th>Black<td>You</tr>"},
        {GameMode::PlayPersona, 1, -1, "<tr><th>White<td>You</tr><tr><th>Black<td>Tovrin</tr>"},
        {GameMode::TwoPlayers, 1, -1, "<tr><th>White<td>White</tr><tr><th>Black<td>Black</tr>"},
        {GameMode::Analysis, 1, -1, "<tr><th>White<td>White</tr><tr><th>Black<td>Black</tr>"},
        {GameMode::PlayPersona, 1, 0, "<tr><th>White<td>Ann</tr><tr><th>Black<td>Bea</tr>"},
    };
    for (const auto& c : cases) {
        gameMode = c.mode;
        aiSide = c.aiSide;
        matchSeats[seatEngineMatch] = c.engineMatch;
        EXPECT_NE(writeHtmlRecord({u"Ann", u"Bea"}).find(c.rows), std::string::npos) << c.rows;
    }
}

TEST_F(HtmlRecordTest, MoveRowsWithoutAClockAndFromTheSecondSide)
{
    // No clock: three cells a row; an odd line ends with an empty cell.
    setLine(GameKind::Chess, 0, {{"e4"}, {"e5"}, {"Nf3"}});
    std::string page = writeHtmlRecord({});
    EXPECT_NE(page.find("<table><tr><th>#<th>White<th>Black</tr><tr><td>1<td>e4<td>e5</tr><tr><td>2<td>Nf3<td></tr></table>"),
              std::string::npos);
    EXPECT_EQ(page.find("\u23F1"), std::string::npos);

    // Black opens: the first row is 1, …, then Black's move; the next row is 2.
    setLine(GameKind::Chess, 1, {{"e5", {0, 1500}}, {"Nf3", {0, 1500}}});
    page = writeHtmlRecord({});
    EXPECT_NE(page.find("<tr><td>1<td>\u2026<td><td>e5<td class=c>0:01</tr><tr><td>2<td>Nf3<td class=c><td><td></tr>"),
              std::string::npos);

    // An empty line still has its table head.
    setLine(GameKind::Shogi, 0, {});
    page = writeHtmlRecord({});
    EXPECT_NE(page.find("<table><tr><th>#<th><th>Move</tr></table>"), std::string::npos);
}

} // namespace
