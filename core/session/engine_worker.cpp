#include "core/session/engine_worker.h"

#include <stdexcept>

#include "core/engine_play/engine_play.h"
#include "core/rules_service.h"
#include "core/text_util.h"

namespace {

EngineResult failureResult(std::int32_t id)
{
    EngineResult result;
    result.id = id;
    result.kind = engineResultFailure;
    return result;
}

} // namespace

void resetEngineContext(EngineContext& context)
{
    stopEngineProcess(context.fairy);
    stopEngineProcess(context.stockfish);
    context.fairyVariant = -1;
}

bool requestWaiting(const EngineRequest& pending, std::int32_t lastId)
{
    // Id 0 marks no request: such a job could never go stale, so it is never served.
    return pending.id != lastId && pending.id != 0;
}

bool engineResultDue(const EngineRequest& request, const PositionState& state)
{
    return state.result == GameResult::Running &&
           (request.analysis || (request.enginePlays == 1 && state.sideToMove == request.engineSide));
}

std::optional<EngineResult> engineAnswer(EngineContext& context, const EngineRequest& request,
                                         const PositionState& state)
{
    EngineResult result = runEngineRequest(context, request, state);
    // A move check's replies are shown to the user: named in the position after the line's move.
    if (!request.searchMoves.empty()) {
        for (std::size_t i = 0; i < result.lineReplies.size() && i < result.lineMoves.size(); ++i) {
            if (result.lineReplies[i].empty()) continue;
            EngineRequest after;
            after.kind = request.kind;
            after.startText = request.startText;
            after.moves = request.moves;
            after.moves.push_back(result.lineMoves[i]);
            const PositionState next = queryPositionState(context, after);
            const std::int32_t reply = findMoveIndex(next, result.lineReplies[i]);
            if (reply >= 0) result.lineReplies[i] = next.legalMoves[static_cast<std::size_t>(reply)].notation;
        }
    }
    return result;
}

void engineWorkerLoop(EngineChannel& channel)
{
    EngineContext context;
    std::int32_t lastId = 0;
    bool initialised = false;

    std::unique_lock<std::mutex> hold(channel.lock);
    while (!channel.stopping) {
        if (!requestWaiting(channel.pending, lastId)) {
            channel.wake.wait(hold);
            continue;
        }
        const EngineRequest request = channel.pending;
        lastId = request.id;
        threadJobId = request.id;
        hold.unlock();

        try {
            // A failed initialisation is tried again by the next job.
            if (!initialised) {
                initCheckersEngine(context);
                initialised = true;
            }
            PositionState state = queryPositionState(context, request);
            if (!request.analysisOnly) {
                EngineResult position;
                position.id = request.id;
                position.kind = engineResultPosition;
                position.positionState = state;
                postEngineResult(channel, std::move(position));
            }
            hold.lock();
            if (channel.stopping) break;
            const bool stillPending = channel.pending.id == request.id;
            hold.unlock();
            if (stillPending && engineResultDue(request, state)) {
                if (std::optional<EngineResult> answer = engineAnswer(context, request, state)) {
                    postEngineResult(channel, std::move(*answer));
                }
            }
        } catch (...) {
            // The next job restarts the programs on demand and selects the variant again.
            resetEngineContext(context);
            postEngineResult(channel, failureResult(request.id));
        }
        if (!hold.owns_lock()) hold.lock();
    }
    threadJobId = 0;
    // hold releases the lock before context goes, so stopping the programs never blocks the UI thread.
    hold.unlock();
}
