// The position editor's own work on its private copy of a position (the state in
// core/position_editor_services.h): the palette, placing, moving and erasing pieces, the shogi
// hands, the position text of the copy, whether it may be played, and reading a position text
// into it. The live game is never touched here. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PaletteEntry {
    char letter = '.'; // '.' is the eraser
    std::uint8_t promoted = 0;
};
// The palette of the current game kind, the eraser last (chess 13 entries, checkers 5, shogi 29).
std::vector<PaletteEntry> editorPalette();

// The shogi hand-piece kinds in the order of the hand buttons.
inline constexpr std::string_view handLetters = "PLNSGBR";

// Whether the cell may hold a piece: the dark cells in checkers, any board cell otherwise.
bool editorSquareAllowed(std::int32_t cell);
// How many of a piece (either case) a shogi hand may hold.
std::int32_t editorHandLimit(char letter);

void clearEditorBoard();
void resetEditorToStart();
// Puts the chosen palette piece on the cell; without force the same piece there is taken off.
void editorPlacePiece(int cell, bool forced);
// The piece on from goes to to, replacing whatever stood there.
void editorMovePiece(int from, int to);
// Adds (+1) or removes (-1) one hand piece of a kind (0..6, handLetters) for a side.
void editorAdjustHand(std::int32_t side, std::int32_t kind, std::int32_t delta);

std::string editorPositionText();

// Why the edited position cannot be played: the messages of game texts 53..57.
enum class EditorRefusal : std::int32_t {
    None = 0,
    KingCount = 1,
    PieceCannotMove = 2,
    TwoPawnsOnFile = 3,
    WaitingSideInCheck = 4,
    Unplayable = 5,
};
std::int32_t validateEditorPosition();

// Fills the editor from a chess or shogi position text; false leaves the editor as it was.
bool loadEditorFromText(std::string_view text);
