// The game session: starting, putting aside and resuming games, moving through the tree, and
// playing moves into it. UI thread only; the engine answers through the session's engine jobs.
#pragma once

#include <cstdint>
#include <string>

#include "core/command_ids.h"
#include "core/game_types.h"

void newGame(GameKind kind, GameMode mode);
// Copies the live game into its slot of stashedGames.
void stashGame();
// Puts the live game aside and resumes or starts the game of that kind and mode.
void switchGame(GameKind kind, GameMode mode);
// Makes node current in Analysis mode.
void goToNode(std::int32_t node, bool keepTraining);
// Shows node while the game goes on (in Analysis mode it goes there).
void previewNode(std::int32_t node);
std::int32_t viewedNodeOrCurrent();
// historyFirst, historyBack, historyForward or historyLive.
void navigateHistory(CommandId command);

// Commits the legal move of livePosition at index (judged, guessed or sent to the Link host
// where those apply); anything that cannot be played now changes nothing.
void playMove(std::int32_t index);
// The provisional update of livePosition by a move, until its position result arrives.
void applyMoveToBoardText(const LegalMove& move);

// An engine is to move: the persona's side in PlayPersona mode, or an engine seat of a match.
bool isEngineTurn();
// Hands the line to the Link client when it is connected.
void sendLinkLine(std::string line);
// Fills undoSnapshot from the live game.
void pushHistorySnapshot(bool fromEditor);
// The live position into the position editor's buffers.
void copyPositionToEditor();
// Records a board effect for the painters.
void startBoardTransition(BoardEffectKind kind, std::int32_t square);
