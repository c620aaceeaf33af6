// A chess game from its start text through its moves, and the "state" reply that describes it.
#pragma once

#include "variant_engine/chess_position.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ChessGame {
    ChessPosition position;
    // Repetition key of every position since the start text, the current one last.
    std::vector<std::uint64_t> history;
    // The position before each move played, so that the game can be taken back to any ply.
    std::vector<ChessPosition> earlier;
};

// Placement, side to move, castling rights, and the en-passant file only when that capture is legal:
// two positions are the same for repetition exactly when their keys are equal.
std::uint64_t repetitionKey(const ChessPosition& p);

void startChessGame(ChessGame& game, const ChessPosition& start);
// False (game unchanged) when the id is not a legal move.
bool playChessMove(ChessGame& game, std::string_view id);
// Takes the game back to the position after its first `plies` moves (no more than were played).
void takeBackChessGame(ChessGame& game, std::size_t plies);

// The side has no way left to win: a bare king, a king and one minor piece against a bare
// king, or only bishops on the board and all of them on squares of one colour.
bool sideCannotWin(const ChessPosition& p, int side);

// "state <in-check> <end> <cannot-win 0> <cannot-win 1> <FEN>| <id>:<SAN> ...", then "|3:<id>" or
// "|50:<id>" for the first legal move after which a draw can be claimed. The end value is 0 when
// a draw can be claimed now, else 99999.
std::string chessStateLine(const ChessGame& game);
