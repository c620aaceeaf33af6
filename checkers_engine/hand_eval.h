// The hand-tuned static evaluation of a checkers position and the king-distance term
// that ranks endgame-database wins without a distance. A man is worth 100.
#pragma once

#include <string_view>

#include "core/checkers_board.h"

struct EvalTerms {
    int king = 135;
    int kingEnd = -8; // a king is worth king + kingEnd x max(24 - pieces, 0) / 24
    int trade = 90;
    int open = 100; // weight of the man-square table
    int end = 0;    // weight of the advancement table
    int back = 192; // back-rank guard, in tenths per man
    int runBase = -8;
    int runRow = 6;
    int kpst = 100; // weight of the king-square table
    int hunt = -11;
    int mob = 4;
    int stm = 0;
    int drawish = 4;
    int ktrap = -13;
    // By square index in the side's own orientation; a man never stands on 28..31.
    int mo[28] = {42,  80,  50,  -4,  10,  30,  38,  6,   -2,  12,  -10, -4,  -10, -17,
                  -6,  -26, -18, -37, -26, -29, -29, -6,  -17, -38, 6,   11,  -3,  -67};
    int kp[32] = {-49, -31, -44, -59, -44, -33, -31, -43, -32, -18, -23, -38, -32, -21, -18, -32,
                  -29, -23, -29, -26, -30, -30, -27, -31, -33, -31, -32, -29, -53, -28, -29, -33};
};

extern EvalTerms evalTerms;

// Score from the side to move's point of view; the network's when one is loaded.
int checkersEvaluate(const CheckersPosition& position);

// How well the winning side is placed to finish the game, in -350..350.
int kingDistanceTerm(const CheckersPosition& position, int side);

// The 74 terms by name ("king", "king_end", ..., "mo1".."mo28", "kp1".."kp32").
struct EvalTermRef {
    const char* name = nullptr; // null for an index out of range
    int* value = nullptr;
};
int evalTermCount();
EvalTermRef evalTermAt(int index);
// False (nothing changed) for an unknown name.
bool setEvalParam(std::string_view name, int value);
