// The weak levels: candidate weights by distance from the best score, the seeded choice with its
// random blunders, the candidates read from a multi-line search, and each level's play with the
// real engines of each game.
#include "core/engine_play/weak_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "core/engine_play/checkers_engine_setup.h"
#include "core/engine_play/engine_play.h"
#include "core/rules_service.h"
#include "core/text_util.h"
#include "tests/support/engine_folder.h"
#include "tests/support/real_engines.h"

namespace {

PositionState stateWith(const std::vector<std::string>& ids)
{
    PositionState state;
    for (const std::string& id : ids) {
        LegalMove move;
        move.id = id;
        move.notation = "N" + id;
        state.legalMoves.push_back(move);
    }
    return state;
}

EngineRequest weakRequest(GameKind kind, std::int32_t level, std::uint32_t seed)
{
    EngineRequest request;
    request.id = 1;
    request.kind = static_cast<std::int32_t>(kind);
    request.enginePlays = 1;
    request.weakLevel = level;
    request.skillLevel = 0;
    request.seed = seed;
    request.movetimeMs = 600;
    return request;
}

TEST(WeakLevels, WeightsFallWithTheDistanceFromTheBestScore)
{
    const std::vector<WeakCandidate> candidates = {{"a", 100}, {"b", 40}, {"c", -500}, {"d", -4900}};
    const struct {
        GameKind kind;
        std::int32_t level;
        double temperature;
    } cases[] = {
        {GameKind::Chess, 0, 260}, {GameKind::Shogi, 0, 520}, {GameKind::Checkers, 0, 208},
        {GameKind::Chess, 1, 120}, {GameKind::Chess, 2, 50},  {GameKind::Chess, 3, 18},
        {GameKind::Shogi, 3, 36},  {GameKind::Checkers, 3, 14.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temperature);
        const double t = weakTemperature(c.kind, c.level);
        EXPECT_DOUBLE_EQ(t, c.temperature);
        const std::vector<double> weights = weakCandidateWeights(candidates, t);
        ASSERT_EQ(weights.size(), 4u);
        EXPECT_DOUBLE_EQ(weights[0], 1.0);
        EXPECT_DOUBLE_EQ(weights[1], std::exp(-60 / t));
        EXPECT_DOUBLE_EQ(weights[2], std::exp(-600 / t));
        // 5000 below the best counts as 4000 below.
        EXPECT_DOUBLE_EQ(weights[3], std::exp(-4000 / t));
    }
    // The best need not come first, and a mate score is just a large score.
    const std::vector<double> weights = weakCandidateWeights({{"a", -20}, {"b", 29997}}, 260);
    EXPECT_DOUBLE_EQ(weights[0], std::exp(-4000 / 260.0));
    EXPECT_DOUBLE_EQ(weights[1], 1.0);
}

TEST(WeakLevels, PicksFollowTheWeightsAndBlundersOnlyWhereTheLevelAllows)
{
    const PositionState state = stateWith({"a", "b", "c", "d", "e"});
    const std::vector<WeakCandidate> candidates = {{"a", 100}, {"b", 40}, {"c", -500}, {"x", 900}};
    constexpr int draws = 4000;
    for (std::int32_t level = 0; level < weakLevelCount; ++level) {
        SCOPED_TRACE(level);
        std::map<std::string, int> counts;
        for (std::uint32_t seed = 1; seed <= draws; ++seed) {
            ++counts[pickWeakMove(weakRequest(GameKind::Chess, level, seed), state, candidates)];
        }
        // "x" is no legal move, so it neither counts as best nor is played.
        EXPECT_EQ(counts["x"], 0);
        const std::vector<double> w = weakCandidateWeights({{"a", 100}, {"b", 40}, {"c", -500}}, weakTemperature(GameKind::Chess, level));
        const double blunder = weakLevels[level].blunderChance;
        const double sum = w[0] + w[1] + w[2];
        for (int i = 0; i < 5; ++i) {
            const std::string id(1, static_cast<char>('a' + i));
            const double expected = (i < 3 ? (1 - blunder) * w[static_cast<std::size_t>(i)] / sum : 0) + blunder / 5;
            EXPECT_NEAR(counts[id] / double(draws), expected, 0.025) << id;
        }
        EXPECT_GT(counts["a"], counts["b"]);
        if (level == 3) {
            EXPECT_EQ(counts["d"] + counts["e"], 0); // no blunders at the top level
        } else {
            EXPECT_GT(counts["d"] + counts["e"], 0);
        }
    }
}

TEST(WeakLevels, TheSameSeedAndInputsGiveTheSameMove)
{
    const PositionState state = stateWith({"a", "b", "c", "d", "e", "f"});
    const std::vector<WeakCandidate> candidates = {{"a", 10}, {"b", 0}, {"c", -5}, {"d", 8}};
    std::map<std::string, int> picked;
    for (std::int32_t level = 0; level < weakLevelCount; ++level) {
        for (std::uint32_t seed : {7u, 8u, 99u, 123456u}) {
            const std::string first = pickWeakMove(weakRequest(GameKind::Shogi, level, seed), state, candidates);
            EXPECT_EQ(pickWeakMove(weakRequest(GameKind::Shogi, level, seed), state, candidates), first);
            ++picked[first];
        }
    }
    EXPECT_GT(picked.size(), 1u); // the seed does change the choice

    // Every candidate illegal: a uniformly drawn legal move.
    std::map<std::string, int> counts;
    for (std::uint32_t seed = 1; seed <= 600; ++seed) {
        ++counts[pickWeakMove(weakRequest(GameKind::Chess, 3, seed), state, {{"q", 50}, {"r", 10}})];
    }
    EXPECT_EQ(counts.size(), 6u);
    for (const auto& [id, count] : counts) EXPECT_NEAR(count, 100, 45) << id;
    EXPECT_EQ(failureOf([&] { pickWeakMove(weakRequest(GameKind::Chess, 0, 1), PositionState{}, {}); }), "validation");
}

TEST(WeakLevels, CandidatesComeFromScoredLinesWithMoves)
{
    const std::vector<std::string> lines = {
        "info depth 1 multipv 2 score cp 15 pv d2d4 d7d5",
        "info depth 1 multipv 1 score cp 40 pv e2e4",
        "info depth 2 multipv 2 score cp -5 pv c2c4", // replaces line 2
        "info depth 2 multipv 3 score mate 2 pv g1f3 b8c6",
        "info depth 2 multipv 4 score mate -3 pv b1c3",
        "info depth 2 multipv 5 pv a2a3",              // no score
        "info depth 2 multipv 6 score cp 3 pv ",       // no move
        "info depth 2 score cp 12 pv h2h3",            // no number: line 1
    };
    const std::vector<WeakCandidate> candidates = readWeakCandidates(lines);
    ASSERT_EQ(candidates.size(), 4u);
    const struct {
        const char* id;
        std::int32_t score;
    } expected[] = {{"h2h3", 12}, {"c2c4", -5}, {"g1f3", 29998}, {"b1c3", -29997}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(candidates[i].id, expected[i].id);
        EXPECT_EQ(candidates[i].score, expected[i].score);
    }
}

// The engine's side of the weak road, seen by a stand-in Fairy that notes every command: one
// search to the level's fixed depth, however much time the request allows, with as many lines as
// the level asks for but never more than there are legal moves.
TEST(WeakLevels, UciCandidatesComeFromOneSearchToTheLevelsDepth)
{
    const struct {
        std::int32_t level;
        std::size_t legalMoves;
        const char* lines;
        const char* search;
    } cases[] = {
        {0, 20, "14", "go depth 1"}, {1, 20, "12", "go depth 2"}, {2, 20, "10", "go depth 3"},
        {3, 20, "8", "go depth 5"},  {0, 3, "3", "go depth 1"},
    };
    CurrentFolder folder{fakeEngineFolder};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " with " << c.legalMoves << " moves");
        EngineContext context;
        startEngineProcess(context.fairy, fairyProgram);
        sendEngineLine(context.fairy, "log");
        readEngineReply(context.fairy, "log"); // the handshake's commands
        std::vector<std::string> ids = {"e2e4"};
        while (ids.size() < c.legalMoves) {
            std::string id = "m";
            id += std::to_string(ids.size());
            ids.push_back(id);
        }
        EngineRequest request = weakRequest(GameKind::Shogi, c.level, 7);
        request.movetimeMs = 50;
        runWeakRequest(context, request, stateWith(ids));
        sendEngineLine(context.fairy, "log");
        const std::string log = readEngineReply(context.fairy, "log ");
        EXPECT_EQ(splitString(log.substr(4), ';'),
                  (std::vector<std::string>{"setoption name Skill Level value 20",
                                            std::string("setoption name MultiPV value ") + c.lines, "ucinewgame",
                                            "position startpos moves", c.search, "setoption name MultiPV value 1"}));
    }
}

using WeakPlayTest = RealEnginesTest;

TEST_F(WeakPlayTest, EveryLevelPlaysALegalRepeatableMove)
{
    const struct {
        GameKind kind;
        std::vector<std::string> moves;
    } games[] = {
        {GameKind::Chess, {"e2e4", "e7e5"}},
        {GameKind::Shogi, {"c3c4", "g7g6"}},
        {GameKind::Checkers, {"11-15", "23-19"}},
    };
    for (const auto& game : games) {
        for (std::int32_t level = 0; level < weakLevelCount; ++level) {
            SCOPED_TRACE(testing::Message() << "game " << static_cast<int>(game.kind) << " level " << level);
            EngineRequest request = weakRequest(game.kind, level, 11 + static_cast<std::uint32_t>(level));
            request.moves = game.moves;
            const EngineResult result = answer(request);
            EXPECT_EQ(result.kind, engineResultEngine);
            const std::int32_t index = findMoveIndex(state, result.bestMove);
            ASSERT_GE(index, 0) << result.bestMove;
            EXPECT_EQ(result.lineMoves, std::vector<std::string>{result.bestMove});
            EXPECT_EQ(result.lineTexts, std::vector<std::string>{state.legalMoves[static_cast<std::size_t>(index)].notation});
            EXPECT_EQ(result.depth, 0);
            if (game.kind != GameKind::Checkers) {
                // A search to a fixed depth is repeatable, so the same seed plays the same move.
                EXPECT_EQ(answer(request).bestMove, result.bestMove);
            }
        }
    }
}

TEST_F(WeakPlayTest, ScoresAreTheMoversTurnedToTheFirstSide)
{
    // Side 1 to move, a queen up; the top level never blunders.
    const struct {
        GameKind kind;
        const char* text;
    } cases[] = {
        {GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR b KQkq - 0 1"},
        {GameKind::Shogi, "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/9/LNSGKGSNL[] b - - 0 1"},
        {GameKind::Checkers, "W:W17-32:B1-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EngineRequest request = weakRequest(c.kind, 3, 5);
        request.startText = c.text;
        const EngineResult result = answer(request);
        EXPECT_LT(result.score, -300);
    }
}

TEST_F(WeakPlayTest, ASingleLegalMoveTakesTheFullStrengthRoad)
{
    EngineRequest request = weakRequest(GameKind::Checkers, 0, 3);
    request.startText = "B:W14:B9,1";
    request.movetimeMs = 50;
    const EngineResult result = answer(request);
    EXPECT_EQ(result.bestMove, "9x18");
    EXPECT_GT(result.depth, 0);
    ASSERT_EQ(result.lineTexts.size(), 1u);
    EXPECT_EQ(result.lineTexts[0].rfind("9x18   ", 0), 0u);
}

} // namespace
