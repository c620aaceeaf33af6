// The checkers engine's one-time set-up from the data files of the current folder. Apart from the
// worker loop, so that tools can set the engine up without the engine channel.
#include "core/checkers_engine_services.h"
#include "core/engine_worker.h"
#include "core/text_util.h"

void initCheckersEngine(EngineContext& context)
{
    // A retry after a failure rereads the files; nothing may point into the old bytes meanwhile.
    releaseCheckersData(context);
    initCheckersTables();
    context.ttBuffer.resize(transTableBytes);
    context.egdbBytes = readWholeFile(endgameDbFile);
    context.nnueBytes = readWholeFile(nnueFile);
    // A missing file reads as empty and fails here too.
    requireValid(context.egdbBytes.size() == endgameDbFileBytes && context.nnueBytes.size() == nnueFileBytes);
    context.egdbCache.resize(egdbCacheEntries);
    attachCheckersData(context);
}
