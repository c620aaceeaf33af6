// The checkers search's named integer parameters and the late-move reduction table.
// Parameters left at 0 switch their feature off.
#pragma once

#include <cstdint>
#include <string_view>

struct SearchParams {
    int lmr = 2;
    int threat = 1;
    int single = 2;
    int fulltime = 0;
    int rfp = 43;
    int razor = 124;
    int lmp = 0;
    int lmrdiv = 160;
    int asp = 0;
    int bucket = 1;
    int counter = 0;
    int histred = 0;
    int probcut = 29;
    int threatcap = 11;
    int pcdepth = 9;
    int pcred = 6;
    int lmrmove = 2;
    int qs = 0;
    int qsdelta = 200;
    int qstable = 0;
    int crownext = 0;
    int crownlimit = 2;
    int capcount = 0;
    int caplimit = 4;
    int prefetch = 2;
    int evalcache = 18;
    int tmeasy = 35;
    int tmstable = 5;
    int tmdrop = 15;
    int tmhard = 120;
    int iir = 4;
    int improving = 0;
    int conthist = 0;
    int capext = 0;
    int corr = 0;
    int sing = 0;
    int multicut = 0;
    int cutred = 0;
    int corrside = 0;
    int singdepth = 8;
    int singslack = 3;
    int singpct = 50;
    int corrrate = 16;
    int corrdepth = 8;
    int corrclamp = 256;
};

extern SearchParams searchParams;

// Stores value in the named parameter ("evalcache" also resizes and clears the evaluation cache at
// once); false (nothing changed) for an unknown name.
bool setSearchParam(std::string_view name, int value);

// Reduction by remaining depth (capped at 63) and move index:
// ln(depth) x ln(index) x 100 / lmrdiv, rounded; row 0 and column 0 are 0.
extern std::int8_t reductionTable[64][64];

// Rebuilds reductionTable when lmrdiv differs from the value it was last built with
// (it starts unbuilt). The search calls it before each search.
void refreshReductionTable();
