// The commands the Fairy program answers on its standard input: the UCI handshake, the variant
// and engine options, "position", the two rules queries "validate" and "state", and the searches
// ("go", "stop"), which are forwarded to the playing engine.
#pragma once

#include "variant_engine/chess_game.h"
#include "variant_engine/engine_forwarding.h"
#include "variant_engine/shogi_game.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class Variant { Chess, Shogi };

// The options Fairy passes on to the playing engine, in the order they are replayed.
constexpr const char* forwardedOptions[] = {"Hash", "Skill Level", "MultiPV"};
constexpr int forwardedOptionCount = 3;

struct FairySession {
    Variant variant = Variant::Chess;
    ChessGame chess;
    shogi::GameRecord shogi;
    // The last "position" could not be set up; "state" must not describe another position.
    bool positionBroken = false;
    // The last accepted position command, as the playing engine gets it before each search.
    std::string positionCommand = "position startpos";
    // The start ("startpos" or the position text) and the move ids of the position set up now, so
    // that a command extending them plays only its new moves. Cleared when the position breaks.
    std::string positionStart = "startpos";
    std::vector<std::string> positionMoves;
    // That command's line as it came, so that a line which only adds moves at its end is read from there.
    std::string positionLine;
    // Values set for forwardedOptions, empty when never set.
    std::string optionValues[forwardedOptionCount];
    std::unique_ptr<ForwardedEngine> engine = std::make_unique<ForwardedEngine>();
    std::string enginePath = forwardedEnginePath;
    bool quit = false;
};

// Longest input line kept; the rest of a longer line is dropped and the line marked truncated.
constexpr std::size_t longestCommandLine = 1 << 20;

// relay writes the playing engine's output lines; it is called from another thread.
FairySession newFairySession(std::function<void(std::string_view)> relay);

// Handles one line (without its line feed). Each reply line, with its line feed, is appended to
// replies. A truncated "position" breaks the position and a truncated "validate" is refused.
void handleFairyCommand(FairySession& session, std::string_view line, bool truncated, std::string& replies);

// Stops the playing engine, if it runs.
void endFairySession(FairySession& session);
