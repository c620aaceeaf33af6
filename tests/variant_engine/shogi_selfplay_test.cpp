// Games between fairy-stockfish and random moves: at every position the engine's legal moves
// (its "go perft 1") and position text ("d") must be ours, and its best move one of our move ids.
#include "variant_engine/child_lines.h"
#include "variant_engine/shogi_movegen.h"
#include "variant_engine/shogi_notation.h"
#include "variant_engine/shogi_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <set>
#include <string>

namespace {

constexpr const char* fairyStockfishPath = "/usr/games/fairy-stockfish";
constexpr int patienceMs = 60000;
constexpr int gameCount = 10;
constexpr int longestGame = 120;

// Perft lines are "<id>: <count>"; the rest of the engine's output is told apart by its shape.
bool looksLikeMoveId(const std::string& text)
{
    return (text.size() == 4 || text.size() == 5) && (text[1] == '@' || std::isdigit(static_cast<unsigned char>(text[1]))) &&
           std::isdigit(static_cast<unsigned char>(text[3]));
}

class ShogiSelfPlayWithFairyStockfish : public testing::Test {
protected:
    void SetUp() override
    {
        platform::startChild(engine, fairyStockfishPath);
        send("uci");
        std::string line;
        ASSERT_TRUE(readChildLineWithPrefix(engine, reader, "uciok", line, patienceMs));
        send("setoption name UCI_Variant value shogi");
    }
    void TearDown() override { platform::stopChild(engine); }

    void send(const std::string& line) { platform::writeLineToChild(engine, line); }

    std::string awaitLine(const std::string& prefix)
    {
        std::string line;
        EXPECT_TRUE(readChildLineWithPrefix(engine, reader, prefix, line, patienceMs)) << "no " << prefix;
        return line;
    }

    std::set<std::string> engineMoves()
    {
        send("go perft 1");
        std::set<std::string> moves;
        std::string line;
        while (readChildLine(engine, reader, line, patienceMs) && !line.starts_with("Nodes searched")) {
            const std::size_t colon = line.find(": ");
            if (colon != std::string::npos && looksLikeMoveId(line.substr(0, colon))) moves.insert(line.substr(0, colon));
        }
        return moves;
    }

    platform::ChildProcess engine;
    ChildLineReader reader;
};

std::set<std::string> ourMoves(const shogi::MoveList& legal)
{
    std::set<std::string> moves;
    for (int i = 0; i < legal.count; ++i) moves.insert(shogi::moveIdText(legal.moves[i]));
    return moves;
}

// The engine writes the pieces in hand in an order of its own; compare them sorted.
std::string withSortedHand(std::string text)
{
    const std::size_t open = text.find('[');
    const std::size_t close = text.find(']');
    if (open != std::string::npos && close != std::string::npos && open < close) {
        std::sort(text.begin() + static_cast<std::ptrdiff_t>(open) + 1, text.begin() + static_cast<std::ptrdiff_t>(close));
    }
    return text;
}

// A pawn dropped in front of the king that leaves no reply. The engine lists these among its
// moves (its search scores them as lost); the rules forbid them, so they are the one move of the
// engine that we refuse.
bool isPawnDropMate(const shogi::Position& p, const std::string& id)
{
    if (id.size() != 4 || id[0] != 'P' || id[1] != '@') return false;
    shogi::Position next = p;
    shogi::applyMove(next, shogi::makeDrop(shogi::Pawn, shogi::makeSquare(id[2] - 'a', id[3] - '1')));
    shogi::MoveList replies;
    shogi::generateLegalMoves(next, replies);
    return replies.count == 0 && shogi::sideInCheck(next, next.sideToMove);
}

} // namespace

TEST_F(ShogiSelfPlayWithFairyStockfish, EngineMovesAndTextsAreOurs)
{
    std::mt19937 random(20261217);
    int engineMovesChecked = 0;
    int pawnDropMatesRefused = 0;
    std::set<std::string> engineIds;
    for (int game = 0; game < gameCount; ++game) {
        shogi::Position p = shogi::startPosition();
        std::string command = "position startpos moves";
        for (int ply = 0; ply < longestGame; ++ply) {
            send(command);
            shogi::MoveList legal;
            shogi::generateLegalMoves(p, legal);
            const std::set<std::string> ours = ourMoves(legal);
            for (const std::string& id : engineMoves()) {
                // Every difference is a pawn drop that mates, which the engine allows and we refuse.
                ASSERT_TRUE(ours.contains(id) || isPawnDropMate(p, id)) << id << " after " << command;
                if (!ours.contains(id)) ++pawnDropMatesRefused;
                engineIds.insert(id);
            }
            for (const std::string& id : ours) ASSERT_TRUE(engineIds.contains(id)) << id << " after " << command;
            engineIds.clear();

            // Each notation names one move, and keeps clear of the characters of the state line.
            std::set<std::string> notations;
            for (int i = 0; i < legal.count; ++i) {
                std::string notation;
                shogi::appendNotation(notation, p, legal, legal.moves[i]);
                ASSERT_EQ(notation.find_first_of(" :|"), std::string::npos) << notation;
                ASSERT_TRUE(notations.insert(notation).second) << notation << " twice after " << command;
            }

            send("d");
            const std::string fen = awaitLine("Fen: ").substr(5);
            const std::string ourText = shogi::writePositionText(p);
            ASSERT_EQ(withSortedHand(fen), withSortedHand(ourText)) << command;
            // Our text reads back as the same position, down to the repetition key.
            shogi::Position readBack;
            ASSERT_TRUE(shogi::readPositionText(ourText, readBack)) << ourText;
            ASSERT_EQ(readBack.key, p.key) << ourText;
            ASSERT_EQ(shogi::writePositionText(readBack), ourText);
            if (legal.count == 0) break;

            // Random moves now and then carry the games into odd corners.
            std::string id;
            if (random() % 3 == 0) {
                id = shogi::moveIdText(legal.moves[random() % static_cast<unsigned>(legal.count)]);
            } else {
                send(ply % 2 ? "go depth 2" : "go depth 1");
                const std::string best = awaitLine("bestmove ");
                id = best.substr(9, best.find(' ', 9) - 9);
                shogi::Move move = 0;
                if (!shogi::findLegalMove(p, id, move)) {
                    EXPECT_TRUE(isPawnDropMate(p, id)) << "bestmove " << id << " after " << command;
                    break;
                }
                ++engineMovesChecked;
            }
            shogi::Move move = 0;
            ASSERT_TRUE(shogi::findLegalMove(p, id, move));
            shogi::applyMove(p, move);
            command += ' ' + id;
        }
    }
    EXPECT_GT(engineMovesChecked, gameCount * 20);
}
