// The command dispatcher's own state and the procedures of the game commands it runs: the
// variation page of the analysis panel, and the game ends made by hand. runCommand itself is
// declared in core/game_screen_services.h.
#pragma once

#include <cstdint>
#include <string>

#include "core/command_ids.h"
#include "core/game_types.h"

// The page of the current node's continuations the analysis panel shows, 3 a page.
extern std::int32_t variationPage;

// The dispatcher's ranges and the ids its procedures are named by.
inline constexpr CommandId playPersonaCommand = 4;
inline constexpr CommandId twoPlayersCommand = 5;
inline constexpr CommandId analysisCommand = 6;
inline constexpr CommandId flipCommand = 16;
inline constexpr CommandId soundCommand = 17;
inline constexpr CommandId newGamePageCommand = 47;
inline constexpr CommandId closeGameOverCommand = 48;
inline constexpr CommandId chooserCancelCommand = 98;
inline constexpr CommandId firstChooserCommand = 100;
inline constexpr CommandId firstHandCommand = 281;        // the side to move's hand pieces, P L N S G B R
inline constexpr CommandId firstHandPremoveCommand = 291; // the waiting side's, as premoves
inline constexpr CommandId firstCandidateCommand = 310;
inline constexpr CommandId resignCommand = 320;
inline constexpr CommandId drawOfferCommand = 321;
inline constexpr CommandId confirmCommand = 323;
inline constexpr CommandId claimDrawCommand = 324;
inline constexpr CommandId declareCommand = 325;
inline constexpr CommandId tournamentCommand = 430;
inline constexpr CommandId showThreatsCommand = 1000300;
inline constexpr CommandId hidePiecesCommand = 1000301;

// The manual game ends: a draw claim, the shogi entering-king declaration, and the resignation
// or agreed draw confirmed on its page. Each checks that it is allowed and does nothing otherwise.
void claimDraw();
void declareEnteringKing();
void confirmGameEnd();
// Command 7: new game, rematch, back to the tournament or the Link tab.
void newGameOrRematch();
// Command 46: analyses the main line's nodes not yet analysed, one after another.
void reviewGame();
// Command 352: the game chosen on the new-game page.
void startChosenGame();

// The shogi handicap start positions, 1..6 (0, an even game, is empty).
extern const char* const handicapStartTexts[7];
