// The board painter: the 610 x 610 board of the game screen with everything on it, in a fixed
// order from the texture to the move chooser and the evaluation bar beside it. It draws what its
// BoardView gives (the live position, a previewed node or the editor's board) with the board
// input, settings and practice state, and registers only the move chooser's buttons.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_types.h"
#include "shell/board_seams.h"

struct ShogiPieceInfo {
    std::u16string japaneseName;
    int nameText = 0;     // miscText id of the translated name
    int movementText = 0; // miscText id of the movement description
};
// Any letter other than P, L, N, S or B is taken as a rook (either case).
ShogiPieceInfo shogiPieceInfo(char letter, bool promoted);

// The promote-or-stay dialog of a two-entry shogi chooser.
void drawShogiPromotionDialog(const BoardView& view);
// The rays and ring that burst from the last move's square (centre cx, cy; square size sq).
void drawLastMoveBurst(float cx, float cy, float sq);
