#include "core/engine_play/weak_levels.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <map>
#include <random>

#include "checkers_engine/checkers_search.h"
#include "core/checkers_text.h"
#include "core/engine_play/engine_play.h"
#include "core/rules_service.h"
#include "core/text_util.h"

namespace {

constexpr double furthestDistance = 4000;
constexpr std::uint32_t seedMultiplier = 2654435761u;

double gameFactor(GameKind kind)
{
    switch (kind) {
    case GameKind::Checkers:
        return 0.8;
    case GameKind::Shogi:
        return 2.0;
    default:
        return 1.0;
    }
}

// A double in [0, 1) from two 32-bit outputs.
double unitDraw(std::mt19937& generator)
{
    const double first = generator();
    const double second = generator();
    return (first + second * 4294967296.0) * 0x1p-64;
}

std::vector<WeakCandidate> checkersCandidates(EngineContext& context, const EngineRequest& request,
                                              const PositionState& state)
{
    const WeakLevelSettings& level = weakLevelSettings(request.weakLevel);
    SearchLimits limits;
    limits.maxDepth = level.checkersDepth;
    limits.softTimeMs = 0;
    limits.hardTimeMs = weakCheckersSearchMs;
    limits.nodeLimit = level.checkersNodes;
    limits.timeManaged = 0;

    // Every candidate search sees the game so far and the position before its move.
    std::vector<std::uint64_t> history = context.history;
    history.push_back(context.checkersPosition.hash);

    std::vector<WeakCandidate> candidates;
    for (const LegalMove& legal : state.legalMoves) {
        CheckersPosition position = context.checkersPosition;
        CheckersMove move;
        if (!checkersParseMove(position, legal.id, move)) continue;
        const bool irreversible = checkersMakeMove(position, move);
        const int reversiblePlies = irreversible ? 0 : context.reversiblePlies + 1;
        stopSearch = 0;
        SearchResult found;
        checkersThink(found, position, history.data(), static_cast<int>(history.size()), reversiblePlies, limits);
        // The search scores for the opponent, who moves next.
        candidates.push_back({legal.id, -found.score});
    }
    return candidates;
}

std::vector<WeakCandidate> uciCandidates(EngineContext& context, const EngineRequest& request,
                                         const PositionState& state)
{
    EngineProcess* engine = &context.fairy;
    if (request.kind == static_cast<std::int32_t>(GameKind::Chess)) {
        startEngineProcess(context.stockfish, stockfishProgram);
        engine = &context.stockfish;
    }
    const WeakLevelSettings& level = weakLevelSettings(request.weakLevel);
    const std::int32_t lines = std::min<std::int32_t>(level.uciLines, static_cast<std::int32_t>(state.legalMoves.size()));
    sendEngineLine(*engine, "setoption name Skill Level value 20");
    sendEngineLine(*engine, "setoption name MultiPV value " + std::to_string(lines));
    sendEngineLine(*engine, "ucinewgame");
    sendEngineLine(*engine, positionCommand(request));
    sendEngineLine(*engine, "go depth " + std::to_string(level.uciDepth));
    std::vector<std::string> pvLines;
    if (splitString(readEngineReply(*engine, "bestmove ", &pvLines), ' ').size() < 2)
        throw std::out_of_range("bestmove without a move");
    std::vector<WeakCandidate> candidates = readWeakCandidates(pvLines);
    sendEngineLine(*engine, "setoption name MultiPV value 1");
    return candidates;
}

} // namespace

const WeakLevelSettings& weakLevelSettings(std::int32_t level)
{
    return weakLevels[std::clamp(level, 0, weakLevelCount - 1)];
}

double weakTemperature(GameKind kind, std::int32_t level)
{
    return weakLevelSettings(level).temperature * gameFactor(kind);
}

std::vector<double> weakCandidateWeights(const std::vector<WeakCandidate>& candidates, double temperature)
{
    std::int32_t best = -1000000;
    for (const WeakCandidate& candidate : candidates) best = std::max(best, candidate.score);
    std::vector<double> weights;
    weights.reserve(candidates.size());
    for (const WeakCandidate& candidate : candidates) {
        const double distance = std::min(static_cast<double>(best) - candidate.score, furthestDistance);
        weights.push_back(std::exp(-distance / temperature));
    }
    return weights;
}

std::string pickWeakMove(const EngineRequest& request, const PositionState& state,
                         std::vector<WeakCandidate> candidates)
{
    requireValid(!state.legalMoves.empty());
    const std::uint32_t seed =
        request.seed != 0 ? request.seed
                          : static_cast<std::uint32_t>(tickCount()) ^
                                (static_cast<std::uint32_t>(request.id) * seedMultiplier);
    std::mt19937 generator(seed);
    const auto legalCount = static_cast<std::uint32_t>(state.legalMoves.size());
    auto anyLegalMove = [&] { return state.legalMoves[generator() % legalCount].id; };

    std::erase_if(candidates, [&](const WeakCandidate& c) { return findMoveIndex(state, c.id) < 0; });
    if (candidates.empty()) return anyLegalMove();

    const double u = unitDraw(generator);
    if (weakLevelSettings(request.weakLevel).blunderChance > u) return anyLegalMove();

    const std::vector<double> weights =
        weakCandidateWeights(candidates, weakTemperature(static_cast<GameKind>(request.kind), request.weakLevel));
    double sum = 0;
    for (const double weight : weights) sum += weight;
    double r = unitDraw(generator) * sum;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        r -= weights[i];
        if (r <= 0) return candidates[i].id;
    }
    return candidates.back().id; // rounding left a little over
}

std::vector<WeakCandidate> readWeakCandidates(const std::vector<std::string>& pvLines)
{
    std::map<std::int32_t, WeakCandidate> byNumber;
    for (const std::string& line : pvLines) {
        const UciInfoLine info = readUciInfoLine(splitString(line, ' '));
        const std::vector<std::string> moves = pvMovesOf(line);
        if (!info.scored || moves.empty()) continue;
        // A mate in n ranks above every other mate further away.
        byNumber[info.number] = {moves[0], info.mate ? info.score - info.mateDistance : info.score};
    }
    std::vector<WeakCandidate> candidates;
    for (auto& [number, candidate] : byNumber) candidates.push_back(std::move(candidate));
    return candidates;
}

EngineResult runWeakRequest(EngineContext& context, const EngineRequest& request, const PositionState& state)
{
    const std::vector<WeakCandidate> candidates = request.kind == static_cast<std::int32_t>(GameKind::Checkers)
                                                      ? checkersCandidates(context, request, state)
                                                      : uciCandidates(context, request, state);
    EngineResult result;
    result.bestMove = pickWeakMove(request, state, candidates);
    for (const WeakCandidate& candidate : candidates) {
        if (candidate.id == result.bestMove) result.score = candidate.score;
    }
    if (state.sideToMove == 1) result.score = -result.score;
    result.lineMoves = {result.bestMove};
    const std::int32_t index = findMoveIndex(state, result.bestMove);
    if (index >= 0) result.lineTexts = {state.legalMoves[static_cast<std::size_t>(index)].notation};
    return result;
}
