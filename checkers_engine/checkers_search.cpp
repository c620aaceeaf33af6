/*
 * Finds a move by searching the root position one ply deeper per iteration, each iteration
 * starting with the best move of the one before. checkersThink first fills the shared
 * searchControl, then starts the helper threads and runs searchIterate on the calling thread with
 * the long-lived mainSearchState. Helpers run the same loop on states of their own; their results
 * are dropped, so they contribute node counts and what they leave in the shared transposition
 * table. Because searchControl, mainSearchState and the table are process-wide, one checkersThink
 * call must end before the next begins.
 */
#include "checkers_engine/checkers_search.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "checkers_engine/node_search.h"
#include "checkers_engine/search_params.h"
#include "checkers_engine/trans_table.h"
#include "core/checkers_movegen.h"
#include "core/engine_jobs.h"

namespace {
constexpr int maxSearchThreads = 64;
constexpr int rootTimePercent = 60; // iterations stop starting after this share of the soft time

// Counts the main thread too. checkersThink reads it once to size the helper vector and again to
// loop over it, so it must not change while a search runs.
int threadCount = 1;

// The state lives on the heap because the running thread holds a raw pointer to it. The thread
// must be joined before this struct is destroyed.
struct HelperThread {
    std::unique_ptr<SearchThreadState> state;
    std::thread thread;
};

// The root of a thread's line: the game's earlier positions, then the root itself.
void prepareState(SearchThreadState& state, bool isMain, const std::uint64_t* history, int historyCount,
                  const CheckersPosition& position)
{
    state.isMain = isMain;
    state.stop = false;
    state.rootDepth = 0;
    state.nodes = 0;
    state.selDepth = 0;
    state.plySum = 0;
    state.tbHits = 0;
    state.leafCount = 0;
    state.leafPlySum = 0;
    // The caller has already trimmed historyCount to what keyHistory can hold. With three earlier
    // positions, entries 0 to 2 are the game and entry 3 is the root.
    state.keyCount = historyCount;
    std::copy_n(history, historyCount, state.keyHistory);
    state.keyHistory[historyCount] = position.hash;
    state.accumulatorValid[0] = false;
    state.staticEvals[0] = noEvaluation;
    state.singleJumps[0] = 0;
    state.crownExtensions[0] = 0;
    state.jumpExtensionPlies[0] = 0;
    state.quietExtensions[0] = 0;
    // Killers are dropped for every search, but state.history is left alone: the main state
    // carries its move history from one search into the next.
    for (auto& pair : state.killers) pair[0] = pair[1] = CheckersMove{};
}

std::uint64_t elapsedMs()
{
    return searchTickMs() - searchControl.startTick;
}

// Searches one root move at ply 1.
int searchRootMove(SearchThreadState& state, const CheckersPosition& root, const CheckersMove& move, int alpha,
                   int beta, int depth, int reversiblePlies, bool pvNode)
{
    CheckersPosition child = root;
    // A reversible move extends the running count, so 7 plies become 8; an irreversible one
    // restarts it at 0.
    const bool irreversible = checkersMakeMove(child, move);
    recordLineMove(state, root, move, 1);
    state.singleJumps[1] = 0;
    state.crownExtensions[1] = 0;
    state.jumpExtensionPlies[1] = 0;
    state.quietExtensions[1] = 0;
    // The child scores from the opponent's side, so the window is negated and swapped. A window of
    // 20 to 21 is passed as -21 to -20, and a child score of -25 comes back as 25.
    return -searchNode(state, child, -beta, -alpha, depth - 1, 1, irreversible ? 0 : reversiblePlies + 1, pvNode,
                       !pvNode);
}
} // namespace

int setSearchThreads(int count)
{
    threadCount = count < 2 ? 1 : std::min(count, maxSearchThreads);
    return threadCount;
}

int searchThreadCount()
{
    return threadCount;
}

void searchIterate(SearchResult& result, SearchThreadState& state, const CheckersPosition& position,
                   int reversiblePlies, const SearchLimits& limits, int threadIndex)
{
    result = SearchResult{};
    CheckersMoveList list;
    CheckersMove* moves = list.moves();
    const int count = checkersGenerateMoves(position, moves, nullptr);
    if (count == 0) {
        // Having no legal move loses the game at once. The move stays 0 and the counters stay
        // zero.
        result.score = -winScore;
        return;
    }
    // Gives the caller a legal move even if the search is stopped before the first root move of
    // the first iteration is finished.
    result.move = packCheckersMove(moves[0]);
    int depthLimit = std::min(limits.maxDepth, searchMaxDepth);
    // A forced move needs no long search, only a score, so the depth is cut.
    if (count == 1) depthLimit = std::min(depthLimit, singleMoveDepth);

    // Root order, once: jumps by the pieces they take, plain moves by history.
    std::int32_t scores[checkersMaxMoves];
    for (int i = 0; i < count; ++i) {
        scores[i] = moves[i].captured != 0 ? jumpScore + std::popcount(moves[i].captured)
                                           : state.history[position.sideToMove & 1][moves[i].from][moves[i].to];
    }
    for (int i = 0; i < count; ++i) {
        int best = i;
        for (int j = i + 1; j < count; ++j) {
            if (scores[j] > scores[best]) best = j;
        }
        std::swap(moves[i], moves[best]);
        std::swap(scores[i], scores[best]);
    }

    const SearchParams& p = searchParams;
    // Managed time needs a soft limit to scale, and only the main thread applies it; helpers skip
    // the time checks between iterations.
    const bool managed = limits.timeManaged == 1 && state.isMain && limits.softTimeMs != 0;
    const std::uint64_t soft = limits.softTimeMs;
    int previousScore = 0;
    CheckersMove previousBest{};
    int stableCount = 0;
    int drop = 0;
    bool firstIteration = true;

    // Odd-numbered threads start at depth 2, so that threads are not all working on the same
    // iteration. The max lets the main thread run one iteration even when maxDepth is 0 or
    // negative.
    for (int depth = threadIndex % 2 == 0 ? 1 : 2; depth <= std::max(depthLimit, 1); ++depth) {
        state.rootDepth = depth;
        int windowLow = -windowLimit;
        int windowHigh = windowLimit;
        // From depth 5 the window is narrowed around the last score: with a score of 40 and asp at
        // 25 it is 15 to 65. Scores beyond ordinaryScore keep the full window, since won and lost
        // scores may jump far between iterations.
        if (p.asp != 0 && depth >= 5 && !firstIteration && previousScore >= -ordinaryScore &&
            previousScore <= ordinaryScore) {
            windowLow = previousScore - p.asp;
            windowHigh = previousScore + p.asp;
        }

        int best = 0;
        int bestIndex = 0;
        bool stoppedInside = false;
        bool abandoned = false;
        while (true) {
            best = searchRootMove(state, position, moves[0], windowLow, windowHigh, depth, reversiblePlies, true);
            bestIndex = 0;
            // Stopped inside the first move, this iteration has no usable score, so the result of
            // the previous one stands.
            if (state.stop) {
                abandoned = true;
                break;
            }
            // The previous best move has just lost much of its score, so the running iteration
            // gets the hard limit to look for a replacement. With a previous score of 50 and
            // tmdrop at 30, a score of 19 triggers this and 20 does not.
            if (managed && depth >= 6 && best < previousScore - p.tmdrop) {
                searchControl.nodeTimeLimitMs = limits.hardTimeMs;
            }
            for (int i = 1; i < count && best < windowHigh; ++i) {
                const int bound = std::max(windowLow, best);
                // Later moves only have to be shown no better than the best so far, which a window
                // one point wide does cheaply. A move that beats the bound is searched again with
                // the upper bound opened to get its real score.
                int score = searchRootMove(state, position, moves[i], bound, bound + 1, depth, reversiblePlies, false);
                if (!state.stop && score > bound) {
                    score = searchRootMove(state, position, moves[i], bound, windowHigh, depth, reversiblePlies, true);
                }
                // The interrupted score is meaningless and is dropped, but the moves finished
                // before it still count, the first one included.
                if (state.stop) {
                    stoppedInside = true;
                    break;
                }
                if (score > best) {
                    best = score;
                    bestIndex = i;
                }
            }
            if (stoppedInside) break;
            // A score on or outside a narrowed edge is only a bound, so that edge is opened fully
            // and all root moves are searched again. Each edge can open once, which limits the
            // loop to three passes.
            if (best <= windowLow && windowLow > -windowLimit) {
                windowLow = -windowLimit;
                continue;
            }
            if (best >= windowHigh && windowHigh < windowLimit) {
                windowHigh = windowLimit;
                continue;
            }
            break;
        }
        if (abandoned) break;

        // The best move goes first for the next iteration.
        const CheckersMove bestMove = moves[bestIndex];
        // Rotating instead of swapping keeps the other moves in order: with C best, A B C D
        // becomes C A B D.
        std::rotate(moves, moves + bestIndex, moves + bestIndex + 1);
        std::rotate(scores, scores + bestIndex, scores + bestIndex + 1);

        const bool bestChanged = !firstIteration && !sameSquares(bestMove, previousBest);
        if (firstIteration) {
            stableCount = 1;
            drop = 0;
        } else {
            // Positive when the score fell: from 40 to 10 is a drop of 30.
            drop = previousScore - best;
            stableCount = bestChanged ? 0 : stableCount + 1;
        }
        firstIteration = false;
        previousScore = best;
        previousBest = bestMove;

        // Written after each iteration that gets here, including one stopped after its first move,
        // so the result is ready whenever the loop ends.
        result.move = packCheckersMove(bestMove);
        result.score = best;
        result.depth = depth;
        ttStore(position.hash, depth, best, BoundExact, bestMove, 0);

        if (stoppedInside || state.stop) break;
        if (state.isMain) {
            const std::uint64_t elapsed = elapsedMs();
            if (managed) {
                std::uint64_t iterationLimit;
                // Picks the share of the soft time after which no new iteration starts. A falling
                // score or a changed best move takes tmhard percent and raises the node limit to
                // the hard time, which nothing in this loop lowers again; a steady move and score
                // take tmeasy percent. With soft at 1000 ms, tmhard 150 gives 1500 ms, tmeasy 40
                // gives 400 ms and the ordinary case 600 ms.
                if (depth >= 6 && (drop >= p.tmdrop || bestChanged)) {
                    searchControl.nodeTimeLimitMs = limits.hardTimeMs;
                    // A negative percentage would turn into a huge unsigned value, hence the max
                    // with 0.
                    iterationLimit = soft * static_cast<std::uint64_t>(std::max(p.tmhard, 0)) / 100;
                } else if (stableCount >= p.tmstable && drop > -p.tmdrop && drop < p.tmdrop) {
                    iterationLimit = soft * static_cast<std::uint64_t>(std::max(p.tmeasy, 0)) / 100;
                } else {
                    iterationLimit = soft * rootTimePercent / 100;
                }
                if (elapsed >= iterationLimit) break;
            } else if (soft != 0) {
                const bool wholeTime = p.fulltime != 0 && limits.softTimeMs == limits.hardTimeMs;
                if (elapsed >= (wholeTime ? soft : soft * 6 / 10)) break;
            }
            const int magnitude = best < 0 ? -best : best;
            // A decided score is 30000 minus the ply where the game ends. For 29990, ten plies
            // away, the search ends once depth 12 is done.
            if (magnitude >= decidedScore && depth >= 30002 - magnitude) break;
        }
        if (depth >= depthLimit) break;
    }

    result.nodes = state.nodes;
    result.selDepth = state.selDepth;
    result.plySum = state.plySum;
    result.tbHits = state.tbHits;
    result.leafCount = state.leafCount;
    result.leafPlySum = state.leafPlySum;
    const TransUsage usage = ttUsage();
    result.hashFull = usage.all;
    result.hashFullCurrent = usage.current;
}

namespace {
// Helpers add their totals as they finish, possibly at the same moment, so it is atomic. Only
// nodes are summed; the other statistics in the result are the main thread's.
std::atomic<std::uint64_t> helperNodes{0};

void searchThreadBody(SearchThreadState* state, CheckersPosition position, int reversiblePlies, SearchLimits limits,
                      int index)
{
    SearchResult discarded;
    searchIterate(discarded, *state, position, reversiblePlies, limits, index);
    helperNodes.fetch_add(state->nodes);
}

void searchHelperThread(HelperThread& helper, const CheckersPosition& position, const std::uint64_t* history,
                        int historyCount, int reversiblePlies, const SearchLimits& limits, int index)
{
    helper.state = std::make_unique<SearchThreadState>();
    SearchThreadState& state = *helper.state;
    prepareState(state, false, history, historyCount, position);
    std::fill(std::begin(state.accumulatorValid), std::end(state.accumulatorValid), false);
    // A helper starts with no move history, unlike the main thread.
    for (auto& side : state.history) {
        for (auto& from : side) std::fill(std::begin(from), std::end(from), 0);
    }
    SearchLimits helperLimits = limits;
    helperLimits.nodeLimit = 0;
    // If the thread cannot start, the error goes up to checkersThink, where joinHelpers stops and
    // joins those already running.
    try {
        helper.thread = std::thread(searchThreadBody, &state, position, reversiblePlies, helperLimits, index);
    } catch (const std::system_error& e) {
        throw std::system_error(e.code(), "thread constructor failed");
    }
}
} // namespace

void checkersThink(SearchResult& result, const CheckersPosition& position, const std::uint64_t* history,
                   int historyCount, int reversiblePlies, const SearchLimits& limits)
{
    searchControl.startTick = searchTickMs();
    // Under managed time the search starts with the soft limit, and searchIterate raises it to the
    // hard one when the position looks unstable.
    searchControl.nodeTimeLimitMs =
        limits.timeManaged == 1 && limits.softTimeMs != 0 ? limits.softTimeMs : limits.hardTimeMs;
    searchControl.nodeLimit = limits.nodeLimit;
    if (currentTransTable != nullptr) currentTransTable->generation = (currentTransTable->generation + 1) % 64;
    if (history == nullptr || historyCount < 0) historyCount = 0;
    if (historyCount > searchGameHistory) {
        // Keeps the newest positions when the game is longer than the buffer: with room for 100
        // and 130 given, the first 30 are skipped.
        history += historyCount - searchGameHistory;
        historyCount = searchGameHistory;
    }
    refreshReductionTable();

    // The previous search left this at 1, so it must be cleared before any helper starts.
    searchControl.helpersStop = 0;
    helperNodes = 0;
    std::vector<HelperThread> helpers(static_cast<std::size_t>(threadCount - 1));
    // Destroying a joinable std::thread terminates the process, so this guard joins the helpers
    // when an exception leaves the function. Declared after the vector, it is destroyed before it.
    struct JoinHelpers {
        std::vector<HelperThread>& helpers;
        ~JoinHelpers()
        {
            searchControl.helpersStop = 1;
            for (HelperThread& helper : helpers) {
                if (helper.thread.joinable()) helper.thread.join();
            }
        }
    } joinHelpers{helpers};
    for (int i = 1; i < threadCount; ++i) {
        searchHelperThread(helpers[static_cast<std::size_t>(i - 1)], position, history, historyCount, reversiblePlies,
                           limits, i);
    }

    SearchThreadState& state = mainSearchState;
    prepareState(state, true, history, historyCount, position);
    searchIterate(result, state, position, reversiblePlies, limits, 0);

    // Helper node counts are complete only after the joins, so the sum below must come last.
    searchControl.helpersStop = 1;
    for (HelperThread& helper : helpers) {
        if (helper.thread.joinable()) helper.thread.join();
    }
    result.nodes += helperNodes.load();
}
