// Perft divides: the leaves below each legal move, by move id, from our generators and from a
// UCI engine's "go perft" over a pipe, so that the two can be compared move by move.
#pragma once

#include "variant_engine/chess_movegen.h"
#include "variant_engine/chess_notation.h"
#include "variant_engine/child_lines.h"
#include "variant_engine/shogi_movegen.h"
#include "variant_engine/shogi_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

// Deep perft counts take the engine a while.
constexpr int perftPatienceMs = 60000;

using Divide = std::map<std::string, std::uint64_t>;

struct PerftEngine {
    platform::ChildProcess child;
    ChildLineReader reader;
};

// Starts the engine and waits for its handshake.
inline void startPerftEngine(PerftEngine& engine, const char* path)
{
    platform::startChild(engine.child, path);
    platform::writeLineToChild(engine.child, "uci");
    std::string line;
    ASSERT_TRUE(readChildLineWithPrefix(engine.child, engine.reader, "uciok", line, perftPatienceMs)) << path;
}

// The engine's answer to "go perft" in the position text.
inline Divide engineDivide(PerftEngine& engine, const std::string& text, int depth)
{
    platform::writeLineToChild(engine.child, "position fen " + text);
    platform::writeLineToChild(engine.child, "go perft " + std::to_string(depth));
    Divide divide;
    std::string line;
    while (readChildLine(engine.child, engine.reader, line, perftPatienceMs)) {
        if (line.starts_with("Nodes searched")) return divide;
        // Move ids have at most five characters; other lines may hold ": " too.
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos && colon <= 5) divide[line.substr(0, colon)] = std::stoull(line.substr(colon + 2));
    }
    ADD_FAILURE() << "no perft answer for " << text;
    return divide;
}

inline Divide chessDivide(const ChessPosition& p, int depth)
{
    Divide divide;
    MoveList legal;
    generateLegalMoves(p, legal);
    for (int i = 0; i < legal.count; ++i) {
        ChessPosition next = p;
        applyMove(next, legal.moves[i]);
        divide[moveIdText(legal.moves[i])] = perft(next, depth - 1);
    }
    return divide;
}

inline Divide shogiDivide(const shogi::Position& p, int depth)
{
    Divide divide;
    shogi::MoveList legal;
    shogi::generateLegalMoves(p, legal);
    for (int i = 0; i < legal.count; ++i) {
        shogi::Position next = p;
        shogi::applyMove(next, legal.moves[i]);
        divide[shogi::moveIdText(legal.moves[i])] = shogi::perft(next, depth - 1);
    }
    return divide;
}
