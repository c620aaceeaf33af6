// The drawing pieces the organiser screen, the bracket view and the spectator display share:
// tournament buttons, game cards with their result buttons, the compact game row, a card's
// player cell and the standings of one group. They draw and register hit regions only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/command_ids.h"

// Every tournament button carries this plus its local number; the handler gets the local number.
inline constexpr CommandId tourneyCommandBase = 2'000'000;
// Result k (0 White wins, 1 draw, 2 Black wins, 3 and 4 White and Black win by forfeit) of game g.
inline constexpr CommandId resultCommandBase = 2'100'000;
inline constexpr CommandId forfeitChooserBase = 2'300'000;
inline constexpr CommandId closeForfeitChooser = 2'399'999;
// Play game g at the board (local number 500,000 + g).
inline constexpr std::int32_t playMatchLocal = 500'000;
// Duals: a substitute for side s (0 White, 1 Black) of game g at 2,600,000 + 2 g + s, a range of
// its own so that no game's button shares an id with a fixed command or a team decision.
inline constexpr std::int32_t substituteLocal = 600'000;
inline constexpr CommandId substituteCommandBase = tourneyCommandBase + substituteLocal;
inline constexpr float gameCardHeight = 60;

constexpr CommandId resultCommand(std::int32_t game, std::int32_t result) { return resultCommandBase + 5 * game + result; }

// Presentation state of the organiser and spectator screens (UI thread).
extern std::int32_t resultFlashGame;        // the card whose result was entered last, -1 none
extern std::int32_t forfeitChoiceGame;      // the card showing the forfeit chooser, -1 none
extern std::uint8_t followingRemoteTourney; // the tournament shown is mirrored from a Link host
inline constexpr std::int64_t resultFlashMs = 1200;

void tourButton(std::int32_t local, std::u16string_view text, float x, float y, float w, float h, bool selected,
                float fontSize);
void tourCaption(std::u16string_view text, float x, float y, float w);
// The game card when interactive, else the spectator display's read-only row.
void drawGameRow(std::int32_t game, float x, float y, float w, bool interactive, float textSize);
void drawGameCard(std::int32_t game, float x, float y, float w);
void drawPlayerCell(std::int32_t game, std::int32_t player, float x, float y, bool winner);
void drawGroupTable(std::int32_t group, std::int32_t maxRows, float x, float y, float w, float textSize);

// Width of the flash outline of game g's card at tick now; 0 when it shows none.
float resultFlashWidth(std::int32_t game, std::int64_t now);
// The colour of team colour index 0..7; any other index takes the first.
std::uint32_t teamColour(std::int32_t colour);
// The result symbol of an effective result: "·" for none, "1 – 0", "½ – ½", ... "− / −".
std::u16string resultSymbol(std::int32_t effective);

// A bout's caption in the box (vertically centred, aligned 0 near, 1 centre, 2 far): whole on
// one line when it fits, else on two lines, its section ("Upper bracket", "Group B") over its
// stage, when the box is tall enough, else the stage alone ("Semifinal", "Round 2") for places
// that name the section already. Only what fits none of these is cut.
void drawBoutCaption(std::int32_t bout, float x, float y, float w, float h, float size, std::uint32_t colour,
                     int alignment, bool bold);
// The text it draws there, the two lines separated by a line feed.
std::u16string fittedBoutCaption(std::int32_t bout, float w, float h, bool bold);
