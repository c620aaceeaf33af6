// The engine worker's one-time set-up of the checkers engine over its context's buffers.
#include <cstdint>

#include "checkers_engine/endgame_db.h"
#include "checkers_engine/engine_attach.h"
#include "checkers_engine/nnue.h"
#include "checkers_engine/search_state.h"
#include "checkers_engine/trans_table.h"
#include "core/text_util.h"

namespace {
TransTable engineTransTable;
// The context whose buffers the table, the database and the network point into.
const EngineContext* attachedContext = nullptr;

void detachAll()
{
    endgameDbInUse = false;
    loadEndgameDb(nullptr, 0, nullptr, 0);
    loadNnue(nullptr, 0, nullptr, 0);
    if (currentTransTable == &engineTransTable) currentTransTable = nullptr;
    engineTransTable = TransTable{};
    attachedContext = nullptr;
}

void attachTo(EngineContext& context)
{
    initBinomials();
    initTransTable(engineTransTable, context.ttBuffer.data(), context.ttBuffer.size());
    resetSearchTables(engineTransTable);
    attachedContext = &context;
    context.detachCheckersEngine = releaseCheckersData;

    auto* cache = reinterpret_cast<std::uint32_t*>(context.egdbCache.data());
    const bool databaseLoaded = loadEndgameDb(context.egdbBytes.data(), context.egdbBytes.size(), cache,
                                              context.egdbCache.size() * sizeof(std::uint32_t));
    requireValid(databaseLoaded);
    endgameDbInUse = true;

    const std::size_t weights = nnueWeightsSize(context.nnueBytes.data(), context.nnueBytes.size());
    requireValid(weights != 0);
    context.nnueWeights.assign(weights + 64, 0);
    requireValid(loadNnue(context.nnueBytes.data(), context.nnueBytes.size(), context.nnueWeights.data(),
                          context.nnueWeights.size()));
}
} // namespace

void attachCheckersData(EngineContext& context)
{
    detachAll();
    try {
        attachTo(context);
    } catch (...) {
        // Half an engine is no engine: the next job starts over.
        detachAll();
        throw;
    }
}

void releaseCheckersData(const EngineContext& context)
{
    if (attachedContext == &context) detachAll();
}

void detachCheckersNetwork()
{
    loadNnue(nullptr, 0, nullptr, 0);
}
