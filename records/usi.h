// Shogi between the internal forms (file letters and rank digits, "@" for drops, the internal
// position text) and the USI forms the outside world uses (7g7f, P*5e, SFEN).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The internal text of the standard start.
extern const std::string shogiStartText;

// Each character c becomes 154 - c: converts internal squares to USI and USI squares back.
std::string squareToUsi(char c1, char c2);

// Unusable input comes back unchanged.
std::string moveToUsi(std::string_view move);
std::string usiToMove(std::string_view move);

// Empty when the text has fewer than two fields. The move number is that of the position: 1 at
// the start, one more after each move.
std::string positionToSfen(std::string_view position, std::size_t moveNumber = 1);
// The SFEN text may start with the word "sfen"; empty when it is not usable. The board field is
// passed through unexamined: callers judge the result with isValidPositionText.
std::string sfenToPosition(std::string_view sfen);

// A USI position command as copyGameToClipboard writes it ("position startpos moves 7g7f ...",
// "position sfen ... moves ..."): the start position text (shogiStartText for startpos; the text
// itself when it is an internal position text or no SFEN) and the moves in internal form.
void readUsiPosition(std::string_view command, std::string& rootText, std::vector<std::string>& moves);
