#include "checkers_engine/node_search.h"

#include <algorithm>
#include <bit>

#include "checkers_engine/endgame_db.h"
#include "checkers_engine/hand_eval.h"
#include "checkers_engine/search_params.h"
#include "checkers_engine/trans_table.h"
#include "core/checkers_movegen.h"
#include "core/engine_jobs.h"

SearchControl searchControl;

namespace {
constexpr int lastPly = 79;          // nodes this deep are evaluated
constexpr int lastQuietPly = 78;     // quiet-move extensions start above this
constexpr std::int32_t historyCeiling = 0x100000;
constexpr int clockInterval = 1024;

int pieceTotal(const CheckersPosition& position)
{
    return std::popcount(position.pieces[0] | position.pieces[1]);
}

bool isNoMove(const CheckersMove& move)
{
    return move.from == move.to && move.captured == 0;
}

bool withinExtensionLimit(const SearchThreadState& state, int ply)
{
    return ply < 2 * state.rootDepth + searchParams.threatcap;
}

bool isRepetition(const SearchThreadState& state, std::uint64_t hash, int ply, int reversiblePlies)
{
    const int here = state.keyCount + ply;
    for (int back = 2; back <= reversiblePlies && here - back >= 0; back += 2) {
        if (state.keyHistory[here - back] == hash) return true;
    }
    return false;
}

void raiseHistory(std::int32_t (&history)[2][32][32], int side, const CheckersMove& move, int bonus)
{
    std::int32_t& entry = history[side][move.from][move.to];
    entry += bonus;
    if (entry <= historyCeiling) return;
    for (auto& bySide : history) {
        for (auto& byFrom : bySide) {
            for (std::int32_t& value : byFrom) value >>= 1;
        }
    }
}

// A plain move's cut-off: killers, history, counter move and continuation history.
void rewardQuietMove(SearchThreadState& state, const CheckersPosition& position, const CheckersMove& move, int depth,
                     int ply)
{
    if (ply < killerPlies && !sameSquares(state.killers[ply][0], move)) {
        state.killers[ply][1] = state.killers[ply][0];
        state.killers[ply][0] = move;
    }
    const int side = position.sideToMove & 1;
    const int bonus = depth * depth;
    raiseHistory(state.history, side, move, bonus);
    if (ply < 1) return;
    const CheckersMove& previous = state.plyMoves[ply];
    if (searchParams.counter != 0) state.counterMoves[previous.from][previous.to] = move;
    if (searchParams.conthist != 0) {
        auto& block = state.continuationHistory[side][previous.to];
        std::int32_t& entry = block[move.from][move.to];
        entry += bonus;
        if (entry > historyCeiling) {
            for (auto& byFrom : block) {
                for (std::int32_t& value : byFrom) value >>= 1;
            }
        }
    }
}

int pickNext(CheckersMove* moves, std::int32_t* scores, int count, int index)
{
    // Without branches: which score wins is unpredictable, and the first of equal scores still does.
    int best = index;
    std::int32_t bestScore = scores[index];
    for (int i = index + 1; i < count; ++i) {
        const bool higher = scores[i] > bestScore;
        best = higher ? i : best;
        bestScore = higher ? scores[i] : bestScore;
    }
    std::swap(moves[index], moves[best]);
    std::swap(scores[index], scores[best]);
    return scores[index];
}

// Steps onto a man's crowning row (bit 0) or the row before it (bit 1).
bool crowningStep(const CheckersPosition& position, const CheckersMove& move)
{
    if ((position.kings >> move.from) & 1) return false;
    const int side = position.sideToMove & 1;
    const int row = checkersRow(move.to);
    const int crownRow = side == 0 ? 7 : 0;
    const int beforeRow = side == 0 ? 6 : 1;
    return ((searchParams.crownext & 1) && row == crownRow) || ((searchParams.crownext & 2) && row == beforeRow);
}
} // namespace

bool sameSquares(const CheckersMove& a, const CheckersMove& b)
{
    return a.from == b.from && a.to == b.to;
}

void countNode(SearchThreadState& state, int ply)
{
    ++state.nodes;
    state.plySum += static_cast<std::uint64_t>(ply);
    state.selDepth = std::max(state.selDepth, static_cast<std::uint32_t>(ply));
    const bool clockDue = state.nodes % clockInterval == 0;
    if (state.isMain) {
        if (searchControl.nodeLimit != 0 && state.nodes >= searchControl.nodeLimit) state.stop = true;
        if (clockDue) {
            const std::uint64_t elapsed = searchTickMs() - searchControl.startTick;
            if (stopSearch.load() != 0 ||
                (searchControl.nodeTimeLimitMs != 0 && elapsed >= searchControl.nodeTimeLimitMs)) {
                state.stop = true;
            }
        }
    } else if (clockDue && searchControl.helpersStop.load() != 0) {
        state.stop = true;
    }
}

int staticEvaluation(SearchThreadState& state, const CheckersPosition& position, int ply)
{
    return correctedEval(state, position, cachedEvaluate(state, position, ply));
}

void recordLineMove(SearchThreadState& state, const CheckersPosition& parent, const CheckersMove& move, int childPly)
{
    state.parentPositions[childPly] = parent;
    state.plyMoves[childPly] = move;
    state.accumulatorValid[childPly] = false;
}

std::int32_t quietMoveScore(const SearchThreadState& state, const CheckersPosition& position,
                            const CheckersMove& move, int ply)
{
    const int side = position.sideToMove & 1;
    std::int32_t score = state.history[side][move.from][move.to];
    if (searchParams.conthist != 0 && ply >= 1) {
        score += state.continuationHistory[side][state.plyMoves[ply].to][move.from][move.to];
    }
    return score;
}

void scoreMoves(const SearchThreadState& state, const CheckersPosition& position, const CheckersMove* moves,
                int count, std::int32_t* scores, const CheckersMove* tableMove, int ply)
{
    const bool killersKnown = ply < killerPlies;
    const CheckersMove* counterMove = nullptr;
    if (searchParams.counter != 0 && ply >= 1) {
        const CheckersMove& previous = state.plyMoves[ply];
        counterMove = &state.counterMoves[previous.from][previous.to];
        if (isNoMove(*counterMove)) counterMove = nullptr;
    }
    for (int i = 0; i < count; ++i) {
        const CheckersMove& move = moves[i];
        if (tableMove != nullptr && sameSquares(move, *tableMove)) {
            scores[i] = tableMoveScore;
        } else if (move.captured != 0) {
            scores[i] = jumpScore + std::popcount(move.captured);
        } else if (killersKnown && sameSquares(move, state.killers[ply][0]) && !isNoMove(state.killers[ply][0])) {
            scores[i] = firstKillerScore;
        } else if (killersKnown && sameSquares(move, state.killers[ply][1]) && !isNoMove(state.killers[ply][1])) {
            scores[i] = secondKillerScore;
        } else if (counterMove != nullptr && sameSquares(move, *counterMove)) {
            scores[i] = counterMoveScore;
        } else {
            scores[i] = quietMoveScore(state, position, move, ply);
        }
    }
}

int searchQuiet(SearchThreadState& state, const CheckersPosition& position, const CheckersMove* moves, int count,
                int leafEval, int alpha, int beta, int ply, int reversiblePlies)
{
    int allowance = searchParams.qs;
    if (pieceTotal(position) <= endgameMaxTotal() + 2) allowance += searchParams.qstable;
    if (!(leafEval < beta && alpha < leafEval + searchParams.qsdelta) || state.quietExtensions[ply] >= allowance ||
        ply >= lastQuietPly) {
        return leafEval;
    }
    int best = leafEval;
    const int floor = std::max(alpha, leafEval);
    for (int i = 0; i < count; ++i) {
        CheckersPosition child = position;
        const bool irreversible = checkersMakeMove(child, moves[i]);
        if (!checkersHasCapture(child, child.sideToMove)) continue;
        recordLineMove(state, position, moves[i], ply + 1);
        state.quietExtensions[ply + 1] = static_cast<std::uint8_t>(state.quietExtensions[ply] + 1);
        state.singleJumps[ply + 1] = state.singleJumps[ply];
        state.crownExtensions[ply + 1] = state.crownExtensions[ply];
        state.jumpExtensionPlies[ply + 1] = state.jumpExtensionPlies[ply];
        const int score = -searchNode(state, child, -beta, -floor, -1, ply + 1,
                                      irreversible ? 0 : reversiblePlies + 1, false, false);
        if (state.stop) return 0;
        best = std::max(best, score);
        if (score >= beta) break;
    }
    return best;
}

int searchNode(SearchThreadState& state, const CheckersPosition& position, int alpha, int beta, int depth, int ply,
               int reversiblePlies, bool pvNode, bool cutNode, const CheckersMove* excluded)
{
    const SearchParams& p = searchParams;
    const bool verifying = excluded != nullptr;
    // 1-2: count, stop, and the 80-ply draw.
    countNode(state, ply);
    if (reversiblePlies > 79 || state.stop) return 0;

    // 3: repetition within the reversible stretch, then this position joins the line.
    if (isRepetition(state, position.hash, ply, reversiblePlies)) return 0;
    state.keyHistory[state.keyCount + ply] = position.hash;
    state.staticEvals[ply] = noEvaluation;

    // 4: the endgame database.
    bool known = false;
    int knownScore = 0;
    if (endgameDbInUse) {
        int distance = -1;
        const ProbeResult probe = endgameProbeGate(position, distance);
        if (probe != ProbeMiss) {
            ++state.tbHits;
            if (probe == ProbeDraw) return 0;
            const bool win = probe == ProbeWin;
            if (distance >= 0) {
                return win ? databaseDistanceScore - ply - distance : ply + distance - databaseDistanceScore;
            }
            const int winner = win ? position.sideToMove : position.sideToMove ^ 1;
            const int term = kingDistanceTerm(position, winner);
            known = true;
            knownScore = win ? databaseWinScore + term - ply : ply - term - databaseWinScore;
        }
    }

    // 5: the deepest plies are evaluated.
    if (ply >= lastPly) return known ? knownScore : staticEvaluation(state, position, ply);

    // 6: no line can end sooner than here.
    beta = std::min(beta, winScore - 1 - ply);
    alpha = std::max(alpha, ply - winScore);
    if (alpha >= beta) return alpha;

    // 7-10: moves, leaves and the threat extension.
    CheckersMoveList list;
    CheckersMove* moves = list.moves();
    std::int32_t scores[checkersMaxMoves];
    const int count = checkersGenerateMoves(position, moves, nullptr);
    if (count == 0) return ply - winScore;
    if (depth <= 0 && known) return knownScore;
    const bool forcedJump = moves[0].captured != 0;
    const int opponent = position.sideToMove ^ 1;
    int d = depth;
    if (depth <= 0 && !forcedJump) {
        if (p.threat != 0 && depth == 0 && withinExtensionLimit(state, ply) && checkersHasCapture(position, opponent)) {
            d = 1;
        } else {
            ++state.leafCount;
            state.leafPlySum += static_cast<std::uint64_t>(ply);
            const int leafEval = staticEvaluation(state, position, ply);
            if (p.qs == 0) return leafEval;
            return searchQuiet(state, position, moves, count, leafEval, alpha, beta, ply, reversiblePlies);
        }
    }

    // 11: the transposition table.
    CheckersMove tableMove{};
    bool haveTableMove = false;
    const TransEntry* entry = ttProbe(position.hash);
    if (entry != nullptr) {
        tableMove.from = entry->from;
        tableMove.to = entry->to;
        haveTableMove = tableMove.from != tableMove.to;
        const int bound = entry->flags & 3;
        const int stored = scoreFromTable(entry->score, ply);
        if (!pvNode && !verifying && entry->depth >= d && bound != BoundNone &&
            (bound == BoundExact || (bound == BoundLower && stored >= beta) ||
             (bound == BoundUpper && stored <= alpha))) {
            return stored;
        }
    }

    // 12: singular extension of the table move.
    bool extendTableMove = false;
    if (p.sing != 0 && !verifying && count > 1 && haveTableMove && entry != nullptr && d >= std::max(2, p.singdepth)) {
        const int bound = entry->flags & 3;
        if ((bound == BoundLower || bound == BoundExact) && entry->depth >= d - p.singslack) {
            const int singularBound = scoreFromTable(entry->score, ply) - d * p.sing / 8;
            if (singularBound >= -ordinaryScore && singularBound <= ordinaryScore) {
                const int verifyDepth = (d - 1) * p.singpct / 100;
                const int score = searchNode(state, position, singularBound - 1, singularBound, verifyDepth, ply,
                                             reversiblePlies, false, cutNode, &tableMove);
                if (state.stop) return 0;
                if (score < singularBound) {
                    extendTableMove = true;
                } else if (singularBound >= beta && p.multicut != 0) {
                    return singularBound;
                }
            }
        }
    }

    // 13: internal iterative reduction.
    if (p.iir != 0 && d >= p.iir && !haveTableMove && !forcedJump) --d;

    // 14: static pruning near the leaves.
    const bool prunable = !pvNode && !forcedJump && !known && alpha >= -ordinaryScore && beta <= ordinaryScore;
    int evalDepth = 3;
    if (p.improving != 0) evalDepth = 5;
    if (p.corr != 0) evalDepth = std::max(evalDepth, p.corrdepth);
    // Kept apart from the stack slot, which a re-search of this same node below overwrites.
    int nodeEval = noEvaluation;
    if (prunable && d <= evalDepth && (p.rfp != 0 || p.razor != 0) && !checkersHasCapture(position, opponent)) {
        const int eval = staticEvaluation(state, position, ply);
        state.staticEvals[ply] = eval;
        nodeEval = eval;
        if (d <= 3) {
            int margin = p.rfp * d;
            if (p.improving != 0 && ply >= 2 && state.staticEvals[ply - 2] != noEvaluation &&
                eval > state.staticEvals[ply - 2]) {
                margin = p.rfp * (d - 1);
            }
            if (p.rfp != 0 && eval - margin >= beta) return eval;
            if (p.razor != 0 && d != 3 && eval + p.razor * d <= alpha) return eval;
        }
    }

    // 15: a shallower search that clears beta by a margin.
    if (!pvNode && !known && p.probcut != 0 && d >= p.pcdepth && d > p.pcred && beta >= -ordinaryScore &&
        beta <= ordinaryScore) {
        const int raised = beta + p.probcut;
        const int score =
            searchNode(state, position, raised - 1, raised, d - p.pcred, ply, reversiblePlies, false, cutNode);
        if (state.stop) return 0;
        if (score >= raised) return score;
        state.staticEvals[ply] = nodeEval;
    }

    // 16-17: ordering and the single-reply extension.
    scoreMoves(state, position, moves, count, scores, haveTableMove ? &tableMove : nullptr, ply);
    const int singleJumpsBefore = state.singleJumps[ply];
    int singleExtension = 0;
    if (count == 1 && p.single != 0) {
        const bool jumpInReach = forcedJump && withinExtensionLimit(state, ply);
        const bool odd = (singleJumpsBefore & 1) != 0;
        switch (p.single) {
        case 1: singleExtension = 1; break;
        case 2: singleExtension = jumpInReach ? 1 : 0; break;
        case 3: singleExtension = jumpInReach && !(ply >= 1 && state.plyMoves[ply].captured != 0) ? 1 : 0; break;
        case 4: singleExtension = jumpInReach && odd ? 1 : 0; break;
        case 5: singleExtension = jumpInReach ? (odd ? 2 : 1) : 0; break;
        default: break;
        }
    }
    const std::uint8_t childSingleJumps =
        static_cast<std::uint8_t>(std::min(255, singleJumpsBefore + (count == 1 && forcedJump ? 1 : 0)));
    const bool reachedByJump = ply >= 1 && state.plyMoves[ply].captured != 0;
    const bool jumpDepthKept = p.capext != 0 && forcedJump && (pvNode || reachedByJump) &&
                               withinExtensionLimit(state, ply);

    // 18: the move loop.
    const int alphaOnEntry = alpha;
    int best = -windowLimit;
    CheckersMove bestMove{};
    bool searchedAny = false;
    const int side = position.sideToMove & 1;
    for (int index = 0; index < count; ++index) {
        if (p.lmp != 0 && prunable && d <= 3 && best > -decidedScore && index >= p.lmp + d * d) break;
        const std::int32_t moveScore = pickNext(moves, scores, count, index);
        const CheckersMove& move = moves[index];
        if (verifying && sameSquares(move, *excluded)) continue;

        CheckersPosition child = position;
        const bool irreversible = checkersMakeMove(child, move);
        if (p.prefetch != 0) ttPrefetch(child.hash);
        recordLineMove(state, position, move, ply + 1);
        const int childReversible = irreversible ? 0 : reversiblePlies + 1;

        // Extensions.
        int childDepth = d - 1 + singleExtension;
        std::uint8_t crownUsed = state.crownExtensions[ply];
        std::uint8_t jumpPliesUsed = state.jumpExtensionPlies[ply];
        if (jumpDepthKept) childDepth = std::max(childDepth, d);
        if (p.crownext != 0 && crownUsed < p.crownlimit && childDepth < d && crowningStep(position, move)) {
            childDepth = d;
            ++crownUsed;
        }
        if (p.capcount != 0 && forcedJump && withinExtensionLimit(state, ply) && jumpPliesUsed < p.caplimit) {
            int grow = std::popcount(move.captured);
            if (p.capcount == 1) grow -= 1;
            if (p.capcount == 3 && count > 1) grow = 0;
            grow = std::clamp(grow, 0, p.caplimit - jumpPliesUsed);
            childDepth += grow;
            jumpPliesUsed = static_cast<std::uint8_t>(jumpPliesUsed + grow);
        }
        if (extendTableMove && sameSquares(move, tableMove)) ++childDepth;
        state.singleJumps[ply + 1] = childSingleJumps;
        state.crownExtensions[ply + 1] = crownUsed;
        state.jumpExtensionPlies[ply + 1] = jumpPliesUsed;
        state.quietExtensions[ply + 1] = state.quietExtensions[ply];

        int score;
        if (!searchedAny) {
            score = -searchNode(state, child, -beta, -alpha, childDepth, ply + 1, childReversible, pvNode,
                                !pvNode && !cutNode);
        } else {
            int r = 0;
            if (p.lmr == 2) {
                if (!(index < p.lmrmove || forcedJump || d < 3 || moveScore > secondKillerScore)) {
                    r = reductionTable[std::min(d, 63)][std::min(index, 63)] - (pvNode ? 1 : 0);
                }
            } else if (p.lmr == 1) {
                if (index >= 3 && d >= 3 && !forcedJump && moveScore <= secondKillerScore) {
                    r = d >= 6 && index >= 8 ? 2 : 1;
                }
            }
            if (r > 0 && move.captured == 0) {
                if (p.histred != 0) {
                    const std::int32_t history = state.history[side][move.from][move.to];
                    if (history > p.histred) --r;
                    if (history == 0) ++r;
                }
                if (p.cutred != 0 && cutNode) ++r;
            }
            r = std::clamp(r, 0, std::max(0, childDepth - 1));
            score = -searchNode(state, child, -alpha - 1, -alpha, childDepth - r, ply + 1, childReversible, false,
                                true);
            if (!state.stop && r > 0 && score > alpha) {
                score = -searchNode(state, child, -alpha - 1, -alpha, childDepth, ply + 1, childReversible, false,
                                    !cutNode);
            }
            if (!state.stop && score > alpha && score < beta) {
                score = -searchNode(state, child, -beta, -alpha, childDepth, ply + 1, childReversible, true, false);
            }
        }
        if (state.stop) return 0;
        searchedAny = true;

        if (score > best) {
            best = score;
            bestMove = move;
        }
        if (score > alpha) {
            if (score >= beta) {
                if (move.captured == 0) rewardQuietMove(state, position, move, d, ply);
                if (verifying) return score;
                updateCorrection(state, position, score, nodeEval, BoundLower, d, forcedJump);
                ttStore(position.hash, d, score, BoundLower, bestMove, ply);
                return score;
            }
            alpha = score;
        }
    }

    // 19: the table keeps what was learned.
    if (verifying) return searchedAny ? best : alpha;
    if (!searchedAny) best = alphaOnEntry;
    const int bound = best <= alphaOnEntry ? BoundUpper : best < beta ? BoundExact : BoundLower;
    updateCorrection(state, position, best, nodeEval, bound, d, forcedJump);
    ttStore(position.hash, d, best, bound, bestMove, ply);
    return best;
}
