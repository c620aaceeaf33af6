// The position editor's commands on the game screen: opening it on the live position, the
// palette and the board-setup panel's buttons, cancelling a drag, and starting a game from the
// edited position once it may be played. UI thread only.
#pragma once

#include <cstdint>

#include "core/command_ids.h"

// The board-setup panel's ids beside the palette (1,000,000 + entry).
inline constexpr CommandId editorClearCommand = 1000100;
inline constexpr CommandId editorStartPositionCommand = 1000101;
inline constexpr CommandId editorFirstSideCommand = 1000102;
inline constexpr CommandId editorSecondSideCommand = 1000103;
inline constexpr CommandId editorAnalyseCommand = 1000104;
inline constexpr CommandId editorPlayCommand = 1000105;
inline constexpr CommandId editorBackCommand = 1000106;
inline constexpr CommandId editorPositionTextCommand = 1000107;
inline constexpr CommandId firstEditorHandCommand = 1000200; // + side x 7 + kind ("PLNSGBR")
inline constexpr CommandId analysisPositionTextCommand = 1000312;

void enterPositionEditor();
// Starts a game from the edited position, or shows why it cannot be played and changes nothing.
void applyEditorPosition(bool playFromHere);
// Drops a drag in progress (Escape): the dragged piece stays where it was.
void cancelPieceDrag();
