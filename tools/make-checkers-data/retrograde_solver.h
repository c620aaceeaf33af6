// Retrograde solver of endgame tables, one material at a time: every material a move can lead to
// (captures to fewer pieces, crowning to fewer men) is solved before the material itself.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "checkers_engine/endgame_db.h"

// Values are distance + 1 in plies: 0 draw, odd a loss, even a win (the database's byte encoding,
// wider). Indexes that are never looked up (a jump pending, men sharing a square) hold notStored.
constexpr std::uint16_t retroNotStored = 0xFFFF;

struct RetroTable {
    EndgameMaterial material;
    std::vector<std::uint16_t> values;
};

struct RetroSolution {
    std::vector<RetroTable> tables;
    std::int16_t tableOf[6][6][6][6];
    RetroSolution();
};

// The canonical materials (first side stronger, a piece a side) of one piece total, in the order
// they must be solved: fewer men first.
std::vector<EndgameMaterial> materialsOfTotal(int total);
bool sameMaterial(const EndgameMaterial& a, const EndgameMaterial& b);
int pieceTotal(const EndgameMaterial& m);

// Solves one material whose successors are all in solution already, with up to threads threads.
// Throws std::runtime_error when a successor is missing.
void solveMaterial(RetroSolution& solution, const EndgameMaterial& material, int threads);
// Every material of 2 to maxTotal pieces, in solving order.
RetroSolution solveAllTables(int maxTotal, int threads);

// A position's value from the values of all its children: the shortest win through a lost child,
// else a draw, else the longest loss (a loss in 0 without children).
std::uint16_t retroParentValue(const std::uint16_t* childValues, int count);
// The same over every move of position, each child valued by childValue.
std::uint16_t retroValueOverMoves(const CheckersPosition& position,
                                  const std::function<std::uint16_t(const CheckersPosition&)>& childValue);

// The value of any position of solved material: its table entry, or its best jump when one is
// pending (wins take the shortest distance, losses the longest).
std::uint16_t retroValueOf(const RetroSolution& solution, const CheckersPosition& position);
