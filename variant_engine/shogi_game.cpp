#include "variant_engine/shogi_game.h"

#include "variant_engine/shogi_movegen.h"
#include "variant_engine/shogi_notation.h"
#include "variant_engine/shogi_text.h"

namespace shogi {

namespace {

constexpr int gameGoesOn = 99999;
constexpr int occurrencesForRepetition = 4;
constexpr int sideToMoveWins = 1;
constexpr int sideToMoveLoses = -1;

} // namespace

void startGame(GameRecord& game, const Position& start)
{
    game.position = start;
    game.keys.assign(1, start.key);
    game.checked.assign(1, sideInCheck(start, start.sideToMove));
    game.earlier.clear();
}

bool playMove(GameRecord& game, std::string_view id)
{
    Move move = 0;
    if (!findLegalMove(game.position, id, move)) return false;
    game.earlier.push_back(game.position);
    applyMove(game.position, move);
    game.keys.push_back(game.position.key);
    game.checked.push_back(sideInCheck(game.position, game.position.sideToMove));
    return true;
}

void takeBack(GameRecord& game, std::size_t plies)
{
    if (plies >= game.earlier.size()) return;
    game.position = game.earlier[plies];
    game.earlier.resize(plies);
    game.keys.resize(plies + 1);
    game.checked.resize(plies + 1);
}

int endValue(const GameRecord& game)
{
    const std::size_t last = game.keys.size() - 1;
    int seen = 0;
    std::size_t first = last;
    // Equal keys have equal sides to move, so earlier occurrences sit an even number of plies back.
    for (std::size_t i = last + 1; i-- > 0;) {
        if (game.keys[i] != game.keys[last]) continue;
        first = i;
        if (++seen == occurrencesForRepetition) break;
    }
    if (seen < occurrencesForRepetition) return gameGoesOn;
    // Position i was reached by a move of the side that just moved when (last - i) is even.
    bool justMovedAlwaysChecked = true;
    bool toMoveAlwaysChecked = true;
    for (std::size_t i = first + 1; i <= last; ++i) {
        bool& always = (last - i) % 2 == 0 ? justMovedAlwaysChecked : toMoveAlwaysChecked;
        always = always && game.checked[i];
    }
    if (justMovedAlwaysChecked && !toMoveAlwaysChecked) return sideToMoveWins;
    if (toMoveAlwaysChecked && !justMovedAlwaysChecked) return sideToMoveLoses;
    return 0;
}

std::string stateLine(const GameRecord& game)
{
    const Position& p = game.position;
    MoveList legal;
    generateLegalMoves(p, legal);

    std::string line = "state ";
    line += game.checked.back() ? "1 " : "0 ";
    line += std::to_string(endValue(game));
    line += " 0 0 ";
    line += writePositionText(p);
    line.push_back('|');
    for (int i = 0; i < legal.count; ++i) {
        line.push_back(' ');
        appendMoveId(line, legal.moves[i]);
        line.push_back(':');
        appendNotation(line, p, legal, legal.moves[i]);
    }
    return line;
}

} // namespace shogi
