// Apart from the worker loop, so that tools set the engine up without the engine channel.
#include "core/engine_play/checkers_engine_setup.h"

#include "checkers_engine/engine_attach.h"
#include "core/checkers_board.h"
#include "core/text_util.h"
#include "platform/huge_pages.h"

void initCheckersEngine(EngineContext& context)
{
    // A retry after a failure rereads the files; nothing may point into the old bytes meanwhile.
    releaseCheckersData(context);
    initCheckersTables();
    if (context.ttBuffer.empty()) {
        // The advice must come before the zeroes are written, which place the pages.
        context.ttBuffer.reserve(transTableBytes);
        platform::adviseHugePages(context.ttBuffer.data(), transTableBytes);
    }
    context.ttBuffer.resize(transTableBytes);
    context.egdbBytes = readWholeFile(endgameDbFile);
    context.nnueBytes = readWholeFile(nnueFile);
    // A missing file reads as empty and fails here too.
    requireValid(context.egdbBytes.size() == endgameDbFileBytes && context.nnueBytes.size() == nnueFileBytes);
    context.egdbCache.resize(egdbCacheEntries);
    attachCheckersData(context);
}
