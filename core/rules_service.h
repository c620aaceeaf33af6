// The rules service: a game kind, an optional start text and the moves played from it become a
// complete PositionState. Chess and shogi are answered by the Fairy program through its
// "validate" and "state" commands, checkers in process. The service keeps no state of its own:
// what it remembers between calls lives in the caller's EngineContext.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine_jobs.h"
#include "core/engine_process.h"
#include "core/game_types.h"

// Reads kind, startText and moves of the request. Throws on any failure; nothing partial is returned.
PositionState queryPositionState(EngineContext& context, const EngineRequest& request);

// Fairy's one-line answer to "state": "state <in-check> <end> <cannot-win 0> <cannot-win 1>
// <position text>|<id>:<notation> ...[|<code>:<claim move>]". Throws "validation" or a range error.
PositionState parseStateReply(const EngineRequest& request, std::string_view reply);

// Replays the request's checkers game into the context and describes the position.
// Throws "validation" for an unreadable start text or an illegal move.
PositionState checkersPositionState(EngineContext& context, const EngineRequest& request);

// One word that can go into an engine's command line: not empty, no blank, no control character.
bool isMoveWord(std::string_view id);

// "position startpos moves ..." or "position fen <text> moves ..."; " moves" even without moves.
std::string positionCommand(const EngineRequest& request);

// Only kings and pawns, every pawn blocked with no capture, and neither king able to walk to an
// enemy pawn it could win: neither side can win.
bool isBlockedPawnDeadPosition(std::string_view board);

// The start position of each game, built in; never asks an engine.
PositionState initialGameState(GameKind kind);

// Index of the first legal move whose id equals id exactly, -1 when none.
std::int32_t findMoveIndex(const PositionState& state, std::string_view id);
