// The texts and small rules the game screen's panels show: move numbers, the reason a game ended,
// the clock's low-time stages, and the candidate-moves snapshot that keeps a stale analysis from
// playing a move in another position.
#include <gtest/gtest.h>

#include "core/session/game_clock.h"
#include "screens/game/candidate_panel.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/play_texts.h"
#include "screens/game/player_bars.h"
#include "tests/screens/game/board_fixture.h"

namespace {
class PlayTexts : public BoardTest {};

TEST_F(PlayTexts, MoveNumbersCountFromTheSideTheRootGivesTheMove)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    EXPECT_EQ(moveNumberLabel(0), u"0");
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) playAndServe(move);
    EXPECT_EQ(moveNumberLabel(1), u"1.");
    EXPECT_EQ(moveNumberLabel(2), u"1…");
    EXPECT_EQ(moveNumberLabel(3), u"2.");

    startFrom(GameKind::Chess, GameMode::TwoPlayers, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
    playAndServe("e8d7");
    EXPECT_EQ(moveNumberLabel(1), u"1…");

    startFrom(GameKind::Shogi, GameMode::TwoPlayers, "");
    for (const char* move : {"c3c4", "g7g6", "b2h8+", "g9h8", "d3d4", "c7c6", "h2i2"}) playAndServe(move);
    EXPECT_EQ(moveNumberLabel(currentNode), u"7");
}

TEST_F(PlayTexts, EndReasons)
{
    struct Case {
        GameKind kind;
        GameResult result;
        EndReason reason;
        std::uint32_t manual;
        std::u16string expected;
    };
    const Case cases[] = {
        {GameKind::Shogi, GameResult::Draw, endFromPosition, 0, u"千日手 · Sennichite ↔"},
        {GameKind::Checkers, GameResult::Draw, endCheckersMoveLimit, 0, gameText(7) + u" · 40 + 40"},
        {GameKind::Chess, GameResult::Draw, endThreefoldClaim, 0, tournamentText(89)},
        {GameKind::Shogi, GameResult::SecondWins, endPerpetualCheck, 0, tournamentText(94)},
        {GameKind::Chess, GameResult::FirstWins, endResignation, manualEndResign, gameText(8)},
        {GameKind::Chess, GameResult::Draw, endAgreedDraw, manualEndAgreedDraw, gameText(9)},
        {GameKind::Chess, GameResult::FirstWins, endTimeForfeit, 0, uiText(37)},
        {GameKind::Chess, GameResult::Draw, endTimeoutDraw, 0, gameText(5)},
        {GameKind::Chess, GameResult::Draw, endAborted, 0, tournamentText(57)},
        {GameKind::Checkers, GameResult::Draw, endCheckersRepetition, 0, gameText(6)},
        {GameKind::Chess, GameResult::FirstWins, endFromPosition, manualEndResign, gameText(8)},
    };
    for (const Case& c : cases) {
        resetSession();
        startFrom(c.kind, GameMode::TwoPlayers, "");
        livePosition.result = c.result;
        livePosition.endReason = c.reason;
        manualEndReason = c.manual;
        EXPECT_EQ(resultReasonText(), c.expected) << c.reason;
    }
    // Ends read from the position: a mate in chess and in shogi, stalemate, and no legal move in
    // checkers or for an unchecked shogi king.
    struct End {
        GameKind kind;
        const char* text;
        const char* move; // the last move, when the text is not the end already
        std::u16string expected;
    };
    const End ends[] = {
        {GameKind::Chess, "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "", gameText(3)},
        {GameKind::Shogi, "4k4/9/p3P4/9/9/9/9/9/4K4[G] w - - 0 1", "G@e8", gameText(3)},
        {GameKind::Shogi, "k8/2G6/1G7/9/9/9/9/9/4K4[] b - - 0 1", "", gameText(30)},
        {GameKind::Checkers, "B:W18:B14", "14x23", gameText(30)},
        {GameKind::Chess, "7k/8/6QK/8/8/8/8/8 b - - 0 1", "", gameText(4)},
    };
    for (const End& end : ends) {
        startFrom(end.kind, GameMode::TwoPlayers, end.text);
        if (*end.move != 0) playAndServe(end.move);
        ASSERT_NE(livePosition.result, GameResult::Running) << end.text;
        EXPECT_EQ(resultReasonText(), end.expected) << end.text;
    }
    clockExpired = 1;
    EXPECT_EQ(resultReasonText(), uiText(37));
}

TEST_F(PlayTexts, ClockWarningStages)
{
    struct Case {
        std::int32_t preset;
        std::int64_t left; // the side's remaining main time, negative into its byoyomi
        int level;
    };
    // 3 + 2: 60 s, 30 s, 10 s; 1 + 0: 30 s, 15 s, 6 s; 5 min + 30 s byoyomi: T = 330 s.
    const Case cases[] = {{10, 60001, 0}, {10, 60000, 1}, {10, 30000, 2}, {10, 10001, 2}, {10, 10000, 3},
                          {6, 30001, 0},  {6, 30000, 1},  {6, 15000, 2},  {6, 6000, 3},    {6, 6001, 2},
                          {17, 61000, 0}, {17, -1000, 2}, {17, -20000, 3}};
    for (const Case& c : cases) {
        resetSession();
        timePreset = c.preset;
        startFrom(GameKind::Shogi, GameMode::TwoPlayers, "");
        clockMs[0] = c.left;
        EXPECT_EQ(clockWarningLevel(0), c.level) << c.preset << " " << c.left;
    }
    // No warning in Analysis, while previewing or without a clock.
    clockMs[0] = 1000;
    viewedNode = 0;
    EXPECT_EQ(clockWarningLevel(0), 0);
    viewedNode = -1;
    timeControlOn = 0;
    EXPECT_EQ(clockWarningLevel(0), 0);
}

// An analysis of the live position arrived with this many lines.
void analysisArrived(int lines)
{
    analysisLineTexts.assign(static_cast<std::size_t>(lines), "line");
    analysisLinePvs.assign(static_cast<std::size_t>(lines), "e2e4");
    analysisNode = currentNode;
    analysisPositionText = livePosition.positionText;
}

TEST_F(PlayTexts, CandidatePagesAndTheSnapshotOfTheShownPosition)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "");
    struct Page {
        int lines;
        std::int32_t asked;
        std::int32_t shown;
    };
    const Page pages[] = {{3, 1, 0}, {4, 1, 1}, {4, 2, 1}, {7, 2, 2}, {7, 9, 2}, {7, -1, 0}, {0, 3, 0}};
    for (const Page& p : pages) {
        analysisArrived(p.lines);
        candidateListPage = p.asked;
        refreshCandidatePanel();
        EXPECT_EQ(candidateListPage, p.shown) << p.lines << " " << p.asked;
        EXPECT_EQ(candidateShownPage, p.shown);
    }
    analysisArrived(2);
    refreshCandidatePanel();
    EXPECT_EQ(candidateTexts.size(), 2u);
    EXPECT_EQ(candidateNode, currentNode);

    // Not the shown position: a job pending, a finished game, another mode.
    const std::function<void()> stale[] = {[] { engineBusy = 1; }, [] { livePosition.result = GameResult::Draw; },
                                           [] { gameMode = GameMode::TwoPlayers; }, [] { analysisPositionText += " "; }};
    for (const auto& change : stale) {
        analysisArrived(2);
        engineBusy = 0;
        livePosition.result = GameResult::Running;
        gameMode = GameMode::Analysis;
        change();
        refreshCandidatePanel();
        EXPECT_TRUE(candidateTexts.empty());
        EXPECT_TRUE(candidateMoveIds.empty());
        EXPECT_EQ(candidateNode, -1);
    }
}

TEST_F(PlayTexts, ACandidateRowPlaysOnlyWhileItMatchesTheLiveState)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "");
    analysisArrived(1);
    refreshCandidatePanel();
    // What the analysis panel records as it draws its first row.
    candidateMoves[0] = "e2e4";
    candidatePositionText = livePosition.positionText;
    candidateListPage = 1; // the page changed after the frame
    runCommand(firstCandidateCommand);
    EXPECT_EQ(currentNode, 0);
    candidateListPage = 0;
    runCommand(firstCandidateCommand);
    EXPECT_EQ(currentNode, 1);
    EXPECT_EQ(moveTree[1].move.id, "e2e4");
    // The same row again belongs to the position before the move.
    servePosition();
    runCommand(firstCandidateCommand);
    EXPECT_EQ(currentNode, 1);
}
} // namespace
