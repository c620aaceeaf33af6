// Checks of solved tables against oracles that share no code with the retrograde solver's passes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "endgame_solver.h"
#include "retrograde_solver.h"

struct VerifyCounts {
    std::uint64_t checked = 0;
    std::uint64_t fileChecked = 0; // of those, also answered by the file
    std::uint64_t mismatches = 0;
    std::vector<std::string> examples; // the first few mismatches, described
};

// Every stored index of every plain-solved table against the retrograde solution.
VerifyCounts comparePlainTables(const std::vector<SolvedTable>& plain, const RetroSolution& solution);

// The value of position by a full-width search of depth plies (jumps resolved without using
// depth) whose leaves are looked up in the solution.
std::uint16_t searchValue(const RetroSolution& solution, const CheckersPosition& position, int depth);

// samples random stored positions of the tables of total pieces (seeded), each searched to a
// depth of 1 to 3 plies: the outcome must equal the stored one, and the distance too unless
// outcomeOnly. fileProbe, when set, is asked as well (ProbeResult by the database's meaning;
// a distance of -1 means the file keeps none).
VerifyCounts sampleAgainstSearch(const RetroSolution& solution, int total, std::uint64_t samples, std::uint32_t seed,
                                 const std::function<int(const CheckersPosition&, int&)>& fileProbe);
