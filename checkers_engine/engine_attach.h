// The engine's data over an engine context's buffers: the search's tables, the endgame database
// and the network, whose bytes the context holds.
#pragma once

#include "core/engine_process.h"

// Builds the search's tables over the context's buffer and attaches the context's endgame
// database and network, whose bytes must be read already. Throws "validation" when a file does
// not load. The engine keeps pointers into the context until releaseCheckersData, which the
// context also calls as it ends.
void attachCheckersData(EngineContext& context);
// Detaches the data when it is this context's.
void releaseCheckersData(const EngineContext& context);
// Drops the attached network, keeping the tables and the database: the evaluation falls back to
// the hand-tuned terms until the next attach.
void detachCheckersNetwork();
