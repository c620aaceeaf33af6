// Engine play and analysis: the engines' lines read into a result (points of view, mates, line
// order and the window of the reported lines), the joke openings, the legality rules of the
// best move, and full-strength play and analysis with the real engines of each game.
#include "core/engine_play/engine_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/checkers_text.h"
#include "core/engine_play/checkers_engine_setup.h"
#include "core/rules_service.h"
#include "tests/support/engine_folder.h"
#include "tests/support/real_engines.h"

namespace {

EngineRequest requestFor(GameKind kind, std::string startText = {}, std::vector<std::string> moves = {})
{
    EngineRequest request;
    request.id = 1;
    request.kind = static_cast<std::int32_t>(kind);
    request.startText = std::move(startText);
    request.moves = std::move(moves);
    return request;
}

// A state with these legal move ids, each noted as "N" + id.
PositionState stateWith(std::vector<std::string> ids, int sideToMove = 0)
{
    PositionState state;
    state.sideToMove = sideToMove;
    for (const std::string& id : ids) {
        LegalMove move;
        move.id = id;
        move.notation = "N" + id;
        state.legalMoves.push_back(move);
    }
    return state;
}

TEST(EngineLines, AnalysisLinesAreOrderedByScoreAndCutToTheWindow)
{
    const PositionState state = stateWith({"a1a2", "b1b2", "c1c2", "d1d2"});
    const std::vector<std::string> lines = {
        "info depth 9 multipv 1 score cp 30 nodes 5 pv c1c2 h7h6",
        "info depth 9 multipv 2 score cp 120 pv a1a2 h7h5 g1f3",
        "info depth 9 multipv 3 score cp 80 pv b1b2",
        "info depth 9 multipv 4 score cp 500 pv e1e2", // no legal move: dropped
    };
    const struct {
        const char* name;
        std::vector<std::string> searchMoves;
        std::vector<std::string> moves;
        std::vector<std::int32_t> scores;
    } cases[] = {
        {"only the lines within 60 of the best", {}, {"a1a2", "b1b2"}, {120, 80}},
        {"every line when the moves are chosen", {"a1a2", "b1b2", "c1c2"}, {"a1a2", "b1b2", "c1c2"}, {120, 80, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRequest request = requestFor(GameKind::Chess);
        request.analysis = 1;
        request.searchMoves = c.searchMoves;
        const EngineResult result = readSearchReply(request, state, "bestmove a1a2 ponder h7h5", lines);
        EXPECT_EQ(result.bestMove, "a1a2");
        EXPECT_EQ(result.lineMoves, c.moves);
        EXPECT_EQ(result.lineScores, c.scores);
        EXPECT_EQ(result.score, 30); // line 1's score, whatever its rank
        EXPECT_EQ(result.depth, 9);
        ASSERT_GE(result.lineTexts.size(), 2u);
        EXPECT_EQ(result.lineTexts[0], "Na1a2   +1.20");
        EXPECT_EQ(result.lineReplies[0], "h7h5");
        EXPECT_EQ(result.lineReplies[1], ""); // a line of one move has no reply
    }
}

TEST(EngineLines, ScoresMatesAndPointsOfView)
{
    const PositionState first = stateWith({"a1a2", "b1b2"}, 0);
    const PositionState second = stateWith({"a1a2", "b1b2"}, 1);
    const struct {
        const char* name;
        const PositionState* state;
        std::string line;
        std::int32_t score;      // after the turn to side 0's view
        std::int32_t lineScore;  // side to move's view
        std::string text;
    } cases[] = {
        {"mate in 3 for side 0", &first, "info depth 5 score mate 3 pv a1a2", 30000, 99997, "Na1a2   #+3"},
        {"mate in 3 for side 1", &second, "info depth 5 score mate 3 pv a1a2", -30000, 99997, "Na1a2   #-3"},
        {"side 0 mated in 2", &first, "info depth 5 score mate -2 pv a1a2", -30000, -99998, "Na1a2   #-2"},
        {"side 1 mated in 2", &second, "info depth 5 score mate -2 pv a1a2", 30000, -99998, "Na1a2   #+2"},
        {"already mated counts as mated", &first, "info depth 0 score mate 0 pv a1a2", -30000, -100000, "Na1a2   #+0"},
        {"centipawns, side 1", &second, "info depth 5 score cp 35 pv b1b2", -35, 35, "Nb1b2   -0.35"},
        {"centipawns below zero, side 0", &first, "info depth 5 score cp -120 upperbound pv b1b2", -120, -120,
         "Nb1b2   -1.20"},
        // Numbers whose turn, or that no int at all, could hold are held at +-1,000,000,000.
        {"the lowest int, side 1", &second, "info depth 5 score cp -2147483648 pv a1a2", 1000000000, -1000000000,
         "Na1a2   +10000000.00"},
        {"more digits than any int, side 1", &second, "info depth 5 score cp 99999999999999999999 pv a1a2",
         -1000000000, 1000000000, "Na1a2   -10000000.00"},
        {"side 1 mated in the lowest int", &second, "info depth 5 score mate -2147483648 pv a1a2", 30000, 999900000,
         "Na1a2   #+1000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRequest request = requestFor(GameKind::Chess);
        request.analysis = 1;
        EngineResult result = readSearchReply(request, *c.state, "bestmove a1a2", {c.line});
        finishEngineResult(result, request, *c.state);
        EXPECT_EQ(result.score, c.score);
        ASSERT_EQ(result.lineScores.size(), 1u);
        EXPECT_EQ(result.lineScores[0], c.lineScore);
        EXPECT_EQ(result.lineTexts[0], c.text);
    }
}

// Engine numbers are read as atoi reads them (a plus sign, trailing letters, no digits as 0), but
// held far beyond any real value instead of wrapping or being undefined, as atoi's were.
TEST(EngineLines, NumbersAreReadAsAtoiDoesButHeldWithinALimit)
{
    const UciInfoLine info = readUciInfoLine({"info", "depth", "4294967297", "multipv", "+3x", "score", "cp", "-"});
    EXPECT_EQ(info.depth, 1000000000);
    EXPECT_EQ(info.number, 3);
    EXPECT_TRUE(info.scored);
    EXPECT_EQ(info.score, 0);
}

TEST(EngineLines, EqualScoresKeepTheirOrderAndPlayLinesShowTheWholeLine)
{
    const PositionState state = stateWith({"a1a2", "b1b2", "c1c2"});
    EngineRequest request = requestFor(GameKind::Chess);
    request.analysis = 1;
    const std::vector<std::string> lines = {
        "info depth 4 multipv 3 score cp 10 pv c1c2",
        "info depth 4 multipv 1 score cp 10 pv a1a2",
        "info depth 4 multipv 2 score cp 10 pv b1b2",
        "info depth 5 multipv 2 score cp 10 pv b1b2 a7a6", // the deeper report of line 2 wins
    };
    EngineResult result = readSearchReply(request, state, "bestmove a1a2", lines);
    EXPECT_EQ(result.lineMoves, (std::vector<std::string>{"a1a2", "b1b2", "c1c2"}));
    EXPECT_EQ(result.lineReplies, (std::vector<std::string>{"", "a7a6", ""}));

    // Play: the lines by number, each its score and the moves as the engine sent them.
    request.analysis = 0;
    result = readSearchReply(request, state,
                             "bestmove b1b2",
                             {"info depth 7 score cp 35 pv b1b2 a7a6", "info depth 8 score cp -4 pv b1b2 a7a5"});
    EXPECT_EQ(result.lineTexts, (std::vector<std::string>{"-4  b1b2 a7a5"}));
    EXPECT_TRUE(result.lineMoves.empty());
    EXPECT_EQ(result.depth, 8);
    result = readSearchReply(request, state, "bestmove b1b2", {"info depth 7 score cp 35 pv b1b2 a7a6"});
    EXPECT_EQ(result.lineTexts, (std::vector<std::string>{"+35  b1b2 a7a6"}));

    // Malformed engine lines are range errors.
    EXPECT_EQ(failureOf([&] { readSearchReply(request, state, "bestmove", {}); }), "range");
    request.analysis = 1;
    EXPECT_EQ(failureOf([&] { readSearchReply(request, state, "bestmove a1a2", {"info score cp 3 pv "}); }), "range");
}

TEST(EngineLines, ABestMoveThatIsNoMoveIsReplacedOnlyInShogi)
{
    const PositionState state = stateWith({"c3c4", "h2e2"});
    const struct {
        GameKind kind;
        const char* outcome;
    } cases[] = {{GameKind::Shogi, "ok"}, {GameKind::Chess, "validation"}, {GameKind::Checkers, "validation"}};
    for (const auto& c : cases) {
        EngineResult result;
        result.bestMove = "(none)";
        EXPECT_EQ(failureOf([&] { finishEngineResult(result, requestFor(c.kind), state); }), c.outcome);
        if (std::string(c.outcome) == "ok") {
            EXPECT_EQ(result.bestMove, "c3c4");
        }
    }
    EngineResult noMoves;
    noMoves.bestMove = "(none)";
    EXPECT_EQ(failureOf([&] { finishEngineResult(noMoves, requestFor(GameKind::Shogi), PositionState{}); }),
              "validation");
}

TEST(EngineLines, CheckersLineTextsShowPawnsFromTheFirstSide)
{
    const struct {
        std::int32_t score;
        const char* text;
    } cases[] = {
        {35, "11-15   +0.35"}, {-120, "11-15   -1.20"}, {0, "11-15   0.00"}, {1234, "11-15   +12.3"},
        {-29990, "11-15   -299."},
    };
    for (const auto& c : cases) EXPECT_EQ(checkersLineText("11-15", c.score), c.text) << c.score;
}

TEST(EngineLines, JokeOpenings)
{
    const struct {
        const char* name;
        std::int32_t side;
        std::vector<std::string> moves;
        std::vector<std::string> legal;
        std::uint32_t tick;
        const char* move;
    } cases[] = {
        {"side 0 opens with e4", 0, {}, {"d2d4", "e2e4"}, 1, "e2e4"},
        {"side 0 walks its king", 0, {"e2e4", "e7e5"}, {"g1f3", "e1e2"}, 1, "e1e2"},
        {"only when legal", 0, {"e2e4", "d7d5"}, {"g1f3"}, 1, "g1f3"},
        {"side 1 answers e5", 1, {"e2e4"}, {"e7e5", "c7c5"}, 1, "e7e5"},
        {"or h5 on a tick divisible by 3", 1, {"e2e4"}, {"e7e5", "h7h5"}, 9, "h7h5"},
        {"side 1 walks its king after e5", 1, {"e2e4", "e7e5", "g1f3"}, {"e8e7", "b8c6"}, 1, "e8e7"},
        {"not after another second move", 1, {"e2e4", "c7c5", "g1f3"}, {"e8e7", "b8c6"}, 1, "g1f3"},
        {"not later", 1, {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4"}, {"e8e7"}, 1, "g1f3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRequest request = requestFor(GameKind::Chess, {}, c.moves);
        request.engineSide = c.side;
        request.enginePlays = 1;
        request.memeOpenings = 1;
        EngineResult result;
        result.bestMove = "g1f3";
        applyJokeOpenings(result, request, stateWith(c.legal, c.side), c.tick);
        EXPECT_EQ(result.bestMove, c.move);
        // Off unless the setting is on and the engine plays, and never outside chess.
        result.bestMove = "g1f3";
        request.memeOpenings = 0;
        applyJokeOpenings(result, request, stateWith(c.legal, c.side), c.tick);
        EXPECT_EQ(result.bestMove, "g1f3");
        request.memeOpenings = 1;
        request.kind = static_cast<std::int32_t>(GameKind::Shogi);
        applyJokeOpenings(result, request, stateWith(c.legal, c.side), c.tick);
        EXPECT_EQ(result.bestMove, "g1f3");
    }
}

TEST(EngineLines, CheckersMoveTextsComeFromTheLegalMoves)
{
    initCheckersTables();
    CheckersPosition position;
    ASSERT_TRUE(checkersParseFen(position, "B:W14,23:B9"));
    CheckersMove jump;
    ASSERT_TRUE(checkersParseMove(position, "9x18x27", jump));
    EXPECT_EQ(checkersMoveTextOf(position, packCheckersMove(jump)), "9x18x27");
    jump.to = 17; // no such move
    EXPECT_EQ(checkersMoveTextOf(position, packCheckersMove(jump)), "");
    EXPECT_EQ(checkersMoveTextOf(position, 0), "");
}

class EnginePlayTest : public RealEnginesTest {
protected:
    // Every reported line: its first move legal, its text that move's notation first, the
    // scores falling and within the window of the first.
    void expectSoundAnalysis(const EngineResult& result, std::size_t most)
    {
        EXPECT_EQ(result.kind, engineResultEngine);
        ASSERT_FALSE(result.lineMoves.empty());
        EXPECT_LE(result.lineMoves.size(), most);
        ASSERT_EQ(result.lineTexts.size(), result.lineMoves.size());
        ASSERT_EQ(result.lineScores.size(), result.lineMoves.size());
        ASSERT_EQ(result.lineReplies.size(), result.lineMoves.size());
        for (std::size_t i = 0; i < result.lineMoves.size(); ++i) {
            const std::int32_t index = findMoveIndex(state, result.lineMoves[i]);
            ASSERT_GE(index, 0) << result.lineMoves[i];
            EXPECT_EQ(result.lineTexts[i].rfind(state.legalMoves[static_cast<std::size_t>(index)].notation + "   ", 0), 0u)
                << result.lineTexts[i];
            if (i > 0) {
                EXPECT_LE(result.lineScores[i], result.lineScores[i - 1]);
            }
            EXPECT_GE(result.lineScores[i], result.lineScores[0] - analysisLineWindow);
        }
        EXPECT_GE(findMoveIndex(state, result.bestMove), 0);
        EXPECT_GT(result.depth, 0);
    }
};

TEST_F(EnginePlayTest, ChessPlayAndAnalysisWithStockfish)
{
    EngineRequest request = requestFor(GameKind::Chess, {}, {"e2e4"});
    request.enginePlays = 1;
    request.movetimeMs = 100;
    EngineResult result = answer(request);
    EXPECT_EQ(result.id, 1);
    EXPECT_GE(findMoveIndex(state, result.bestMove), 0) << result.bestMove;
    ASSERT_EQ(result.lineTexts.size(), 1u);
    EXPECT_NE(result.lineTexts[0].find("  " + result.bestMove), std::string::npos) << result.lineTexts[0];
    EXPECT_LT(std::abs(result.score), 300);

    // Side 1 to move, a queen up: the lines are good for the mover, the score bad for side 0.
    request = requestFor(GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR b KQkq - 0 1");
    request.analysis = 1;
    request.lines = 4;
    request.movetimeMs = 150;
    result = answer(request);
    expectSoundAnalysis(result, 4);
    EXPECT_GT(result.lineScores[0], 500);
    EXPECT_LT(result.score, -500);
    EXPECT_NE(result.lineTexts[0].find("   -"), std::string::npos) << result.lineTexts[0];
    EXPECT_FALSE(result.lineReplies[0].empty());

    // A mate in one: the other lines fall outside the window unless the moves are chosen.
    request = requestFor(GameKind::Chess, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    request.analysis = 1;
    request.movetimeMs = 150;
    result = answer(request);
    expectSoundAnalysis(result, 4);
    EXPECT_EQ(result.lineMoves, std::vector<std::string>{"a1a8"});
    EXPECT_EQ(result.score, 30000);
    EXPECT_EQ(result.lineScores[0], 99999);
    EXPECT_EQ(result.lineTexts[0], "Ra8#   #+1");
    request.searchMoves = {"a1a8", "a1a2", "g1f1"};
    result = answer(request);
    EXPECT_EQ(result.lineMoves.size(), 3u);
    EXPECT_EQ(result.lineMoves[0], "a1a8");
    // A chosen move that would break the engine's command line is refused, not sent.
    for (const char* bad : {"a1a8\nquit", "a1a8 a1a2", ""}) {
        request.searchMoves = {"a1a2", bad};
        EXPECT_EQ(failureOf([&] { answer(request); }), "validation");
    }

    // The same mate for side 1.
    request = requestFor(GameKind::Chess, "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1");
    request.enginePlays = 1;
    request.movetimeMs = 100;
    result = answer(request);
    EXPECT_EQ(result.bestMove, "a8a1");
    EXPECT_EQ(result.score, -30000);
}

TEST_F(EnginePlayTest, ShogiPlayAndAnalysisThroughFairy)
{
    EngineRequest request = requestFor(GameKind::Shogi, {}, {"c3c4"});
    request.enginePlays = 1;
    request.movetimeMs = 100;
    EngineResult result = answer(request);
    EXPECT_GE(findMoveIndex(state, result.bestMove), 0) << result.bestMove;
    EXPECT_EQ(result.lineTexts.size(), 1u);

    // Side 1 to move against a side without rook and bishop.
    request = requestFor(GameKind::Shogi, "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/9/LNSGKGSNL[] b - - 0 1");
    request.analysis = 1;
    request.lines = 3;
    request.movetimeMs = 200;
    result = answer(request);
    expectSoundAnalysis(result, 3);
    EXPECT_GT(result.lineScores[0], 300);
    EXPECT_LT(result.score, -300);
}

TEST_F(EnginePlayTest, CheckersPlayAndAnalysisWithTheBuiltInEngine)
{
    EngineRequest request = requestFor(GameKind::Checkers, {}, {"11-15"});
    request.enginePlays = 1;
    request.movetimeMs = 100;
    EngineResult result = answer(request);
    ASSERT_GE(findMoveIndex(state, result.bestMove), 0) << result.bestMove;
    EXPECT_EQ(result.lineMoves, std::vector<std::string>{result.bestMove});
    ASSERT_EQ(result.lineTexts.size(), 1u);
    EXPECT_EQ(result.lineTexts[0].rfind(result.bestMove + "   ", 0), 0u);
    EXPECT_GT(result.depth, 0);

    // Side 1 to move, eight men up: negative for side 0 in the score and in the text.
    request = requestFor(GameKind::Checkers, "W:W17-32:B1-8");
    request.analysis = 1;
    request.movetimeMs = 100;
    result = answer(request);
    ASSERT_GE(findMoveIndex(state, result.bestMove), 0);
    EXPECT_LT(result.score, -300);
    ASSERT_EQ(result.lineTexts.size(), 1u);
    // The move, then the score in pawns for the first side (its digits: CheckersLineTexts above).
    EXPECT_EQ(result.lineTexts[0].rfind(result.bestMove + "   -", 0), 0u) << result.lineTexts[0];
}

} // namespace
