// The commands the Fairy program answers on its standard input: the UCI handshake, the variant
// option, "position", and the two rules queries "validate" and "state".
#pragma once

#include "variant_engine/chess_game.h"

#include <string>
#include <string_view>

enum class Variant { Chess, Shogi };

struct FairySession {
    Variant variant = Variant::Chess;
    ChessGame chess;
    // The last "position" could not be set up; "state" must not describe another position.
    bool positionBroken = false;
    bool quit = false;
};

// Longest input line kept; the rest of a longer line is dropped and the line marked truncated.
constexpr std::size_t longestCommandLine = 1 << 20;

FairySession newFairySession();

// Handles one line (without its line feed). Each reply line, with its line feed, is appended to
// replies. A truncated "position" breaks the position and a truncated "validate" is refused.
void handleFairyCommand(FairySession& session, std::string_view line, bool truncated, std::string& replies);
