// Command ids: what a hit region, a bound key, a pad action, a wheel step or the text box asks
// the command dispatcher to do. One table for the whole user interface; the ranges and the ids
// the code names so far.
#pragma once

#include <cstdint>

// Negative ids are no command.
using CommandId = std::int32_t;

// 0 .. 999: game, menu, settings and controls commands.
inline constexpr CommandId chessTabCommand = 0; // + GameKind: the game-kind tabs
inline constexpr CommandId newGameCommand = 7;  // also rematch and back to the organiser
inline constexpr CommandId languageCommand = 15;
inline constexpr CommandId settingsCommand = 18;
inline constexpr CommandId historyFirst = 30;   // the history steps, in this order
inline constexpr CommandId historyBack = 31;
inline constexpr CommandId historyForward = 32;
inline constexpr CommandId historyLive = 33;
inline constexpr CommandId saveGameCommandId = 40;
inline constexpr CommandId openGameCommandId = 41;
inline constexpr CommandId positionEditorCommand = 42;
inline constexpr CommandId reviewCommand = 46;
inline constexpr CommandId textEntryCommit = 90;
inline constexpr CommandId textEntryCancel = 91;
inline constexpr CommandId textEntryDone = 92;
inline constexpr CommandId exitSpectatorCommand = 299;
inline constexpr CommandId startGameCommand = 352;

// The sliders' ids: dragged by the window procedure, never run by the dispatcher.
constexpr bool isSliderCommand(CommandId id)
{
    switch (id) {
    case 350: case 351: case 354: case 355: case 356: case 357:
    case 396: case 397: case 398: case 600: case 601: case 602: case 603: return true;
    default: return false;
    }
}

// 1000 .. 999,999: the move-tree node id - 1000.
inline constexpr CommandId firstNodeCommand = 1000;
// 1,000,000 .. 1,000,099: position-editor palette entry id - 1,000,000.
inline constexpr CommandId firstPaletteCommand = 1000000;
// 2,000,000 and above: tournament and spectator commands, id - 2,000,000; within them
// 2,400,000 .. 2,409,999 the Link tab's.
inline constexpr CommandId firstTournamentCommand = 2000000;
inline constexpr CommandId firstLinkTabCommand = 2400000;
inline constexpr CommandId lastLinkTabCommand = 2409999;
