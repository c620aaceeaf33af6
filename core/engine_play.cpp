#include "core/engine_play.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "core/checkers_engine_services.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"
#include "core/rules_service.h"
#include "core/text_util.h"
#include "core/weak_levels.h"

namespace {

constexpr std::size_t moveTextBytes = 100;

bool isKind(const EngineRequest& request, GameKind kind)
{
    return request.kind == static_cast<std::int32_t>(kind);
}

// One reported line while reading a search, by its MultiPV number.
struct SearchLine {
    std::string text;
    std::string firstMove;
    std::string secondMove;
    std::int32_t score = 0; // analysis: the line score (mates as 100000 - n)
};

std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

EngineResult checkersFullStrength(EngineContext& context, const EngineRequest& request)
{
    SearchLimits limits;
    limits.maxDepth = 60;
    limits.softTimeMs = static_cast<std::uint32_t>(std::max(request.movetimeMs, 0));
    limits.hardTimeMs = limits.softTimeMs;
    limits.nodeLimit = 0;
    limits.timeManaged = 0;
    stopSearch = 0;
    SearchResult found;
    checkersThink(found, context.checkersPosition, context.history.data(), static_cast<int>(context.history.size()),
                  context.reversiblePlies, limits);

    EngineResult result;
    result.bestMove = checkersMoveTextOf(context.checkersPosition, found.move);
    result.score = found.score;
    result.depth = found.depth;
    const std::int32_t firstSide = context.checkersPosition.sideToMove == 1 ? -found.score : found.score;
    result.lineMoves = {result.bestMove};
    result.lineTexts = {checkersLineText(result.bestMove, firstSide)};
    return result;
}

EngineResult uciFullStrength(EngineContext& context, const EngineRequest& request, const PositionState& state)
{
    EngineProcess* engine = &context.fairy;
    if (isKind(request, GameKind::Chess)) {
        startEngineProcess(context.stockfish, stockfishProgram);
        engine = &context.stockfish;
    }
    const std::int32_t legal = static_cast<std::int32_t>(state.legalMoves.size());
    const std::int32_t lines = request.analysis ? std::max(std::min(request.lines, legal), 1) : 1;
    sendEngineLine(*engine, "setoption name Skill Level value " +
                                std::to_string(request.analysis ? 20 : request.skillLevel));
    sendEngineLine(*engine, "setoption name MultiPV value " + std::to_string(lines));
    sendEngineLine(*engine, positionCommand(request));
    std::string go = "go movetime " + std::to_string(request.movetimeMs);
    if (!request.searchMoves.empty()) {
        go += " searchmoves";
        for (const std::string& id : request.searchMoves) {
            // A line break here would send the engine a command of its own.
            requireValid(isMoveWord(id));
            go += " " + id;
        }
    }
    sendEngineLine(*engine, go);
    std::vector<std::string> pvLines;
    const std::string bestMoveLine = readEngineReply(*engine, "bestmove ", &pvLines);
    return readSearchReply(request, state, bestMoveLine, pvLines);
}

} // namespace

UciInfoLine readUciInfoLine(const std::vector<std::string>& words)
{
    UciInfoLine info;
    // Fields 0..n-3 name keys; the next one or two carry the value.
    for (std::size_t i = 0; i + 2 < words.size(); ++i) {
        if (words[i] == "multipv") {
            info.number = std::atoi(words[i + 1].c_str());
        } else if (words[i] == "depth") {
            info.depth = std::atoi(words[i + 1].c_str());
        } else if (words[i] == "score") {
            const std::int32_t value = std::atoi(words[i + 2].c_str());
            info.scored = true;
            info.mate = words[i + 1] == "mate";
            info.mateDistance = info.mate ? value : 0;
            info.score = !info.mate ? value : value >= 1 ? mateResultScore : -mateResultScore;
        }
    }
    return info;
}

std::vector<std::string> pvMovesOf(const std::string& line)
{
    const std::size_t at = line.find(" pv ");
    std::vector<std::string> moves;
    if (at == std::string::npos) return moves;
    for (std::string& word : splitString(line.substr(at + 4), ' ')) {
        if (!word.empty()) moves.push_back(std::move(word));
    }
    return moves;
}

std::string checkersMoveTextOf(const CheckersPosition& position, std::uint64_t packed)
{
    const CheckersMove wanted = unpackCheckersMove(packed);
    CheckersMove moves[checkersMaxMoves];
    CapturePath paths[checkersMaxMoves];
    const int count = checkersGenerateMoves(position, moves, paths);
    for (int i = 0; i < count; ++i) {
        if (moves[i].captured == wanted.captured && moves[i].from == wanted.from && moves[i].to == wanted.to) {
            char text[moveTextBytes];
            checkersMoveText(moves[i], &paths[i], text, sizeof text);
            return text;
        }
    }
    return {};
}

std::string checkersLineText(const std::string& move, std::int32_t firstSideScore)
{
    // Pawns with six decimals, cut to four characters (five with the minus): 0.35, -1.20, 12.3.
    std::string value = formatted("%f", firstSideScore / 100.0);
    value.resize(std::min(value.size(), std::size_t{firstSideScore < 0 ? 5u : 4u}));
    return move + "   " + (firstSideScore > 0 ? "+" : "") + value;
}

EngineResult readSearchReply(const EngineRequest& request, const PositionState& state, const std::string& bestMoveLine,
                             const std::vector<std::string>& pvLines)
{
    const std::vector<std::string> fields = splitString(bestMoveLine, ' ');
    if (fields.size() < 2) throw std::out_of_range("bestmove without a move");
    EngineResult result;
    result.bestMove = fields[1];

    const bool analysis = request.analysis != 0;
    const double turn = state.sideToMove == 1 ? -1.0 : 1.0;
    std::map<std::int32_t, SearchLine> lines;
    for (const std::string& line : pvLines) {
        const UciInfoLine info = readUciInfoLine(splitString(line, ' '));
        if (info.number == 1) {
            result.score = info.score;
            result.depth = info.depth;
        }
        if (!analysis) {
            SearchLine& entry = lines[info.number];
            // Appended piece by piece: g++ 12 at -O3 misreads a literal joined to a fresh string.
            entry.text = std::to_string(info.score);
            if (info.score > 0) entry.text.insert(entry.text.begin(), '+');
            entry.text += "  ";
            entry.text += line.substr(line.find(" pv ") + 4);
            continue;
        }
        const std::vector<std::string> moves = pvMovesOf(line);
        if (moves.empty()) throw std::out_of_range("pv without moves");
        const std::int32_t index = findMoveIndex(state, moves[0]);
        if (index < 0) continue; // a line the engine found in another position
        SearchLine entry;
        entry.firstMove = moves[0];
        if (moves.size() > 1) entry.secondMove = moves[1];
        const std::string& notation = state.legalMoves[static_cast<std::size_t>(index)].notation;
        if (info.mate) {
            entry.score = info.mateDistance >= 1 ? mateLineScore - info.mateDistance : -mateLineScore - info.mateDistance;
            char mate[32];
            std::snprintf(mate, sizeof mate, "   #%+d", static_cast<int>(turn) * info.mateDistance);
            entry.text = notation + mate;
        } else {
            entry.score = info.score;
            entry.text = notation + formatted("   %+.2f", turn * info.score / 100.0);
        }
        lines[info.number] = std::move(entry);
    }

    std::vector<std::pair<std::int32_t, const SearchLine*>> order;
    for (const auto& [number, line] : lines) order.emplace_back(number, &line);
    if (analysis) {
        // By score, ties in MultiPV order (the map's order and a stable sort).
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.second->score > b.second->score; });
    }
    const bool windowed = analysis && request.searchMoves.empty();
    for (const auto& [number, line] : order) {
        if (windowed && line != order.front().second &&
            line->score < order.front().second->score - analysisLineWindow)
            continue;
        result.lineTexts.push_back(line->text);
        if (!analysis) continue;
        result.lineMoves.push_back(line->firstMove);
        result.lineScores.push_back(line->score);
        result.lineReplies.push_back(line->secondMove);
    }
    return result;
}

void applyJokeOpenings(EngineResult& result, const EngineRequest& request, const PositionState& state,
                       std::uint32_t tickMs)
{
    if (!isKind(request, GameKind::Chess) || !request.memeOpenings || request.enginePlays != 1) return;
    const std::size_t played = request.moves.size();
    auto isLegal = [&](const char* id) { return findMoveIndex(state, id) >= 0; };
    if (request.engineSide == 0) {
        if (played == 0) result.bestMove = "e2e4";
        if (played == 2 && isLegal("e1e2")) result.bestMove = "e1e2";
    } else if (request.engineSide == 1) {
        if (played == 1) result.bestMove = tickMs % 3 == 0 ? "h7h5" : "e7e5";
        if (played == 3 && request.moves[1] == "e7e5" && isLegal("e8e7")) result.bestMove = "e8e7";
    }
}

void finishEngineResult(EngineResult& result, const EngineRequest& request, const PositionState& state)
{
    if (findMoveIndex(state, result.bestMove) < 0) {
        // Fairy answers a search it cannot run with a word that is no move.
        requireValid(isKind(request, GameKind::Shogi) && !state.legalMoves.empty());
        result.bestMove = state.legalMoves.front().id;
    }
    if (state.sideToMove == 1) result.score = -result.score;
}

EngineResult runEngineRequest(EngineContext& context, const EngineRequest& request, const PositionState& state)
{
    EngineResult result;
    if (request.enginePlays == 1 && !request.analysis && request.weakLevel < weakLevelCount &&
        state.legalMoves.size() >= 2) {
        result = runWeakRequest(context, request, state);
    } else {
        if (isKind(request, GameKind::Checkers)) {
            result = checkersFullStrength(context, request);
        } else {
            result = uciFullStrength(context, request, state);
            applyJokeOpenings(result, request, state, static_cast<std::uint32_t>(tickCount()));
        }
        finishEngineResult(result, request, state);
    }
    result.id = request.id;
    result.kind = engineResultEngine;
    return result;
}
