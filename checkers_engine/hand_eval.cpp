#include "checkers_engine/hand_eval.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <string>

#include "checkers_engine/nnue.h"
#include "core/checkers_movegen.h"

EvalTerms evalTerms;

namespace {
constexpr int termCount = 74;

// Advancement bonus by row of the side's own orientation.
constexpr int endRowBonus[8] = {0, 4, 8, 12, 18, 26, 36, 0};

// Double-corner squares (PDN 1, 5, 28, 32) where a losing king holds out longest.
constexpr std::uint32_t doubleCorners = (1u << 0) | (1u << 4) | (1u << 27) | (1u << 31);

// The squares a man on each square could still reach on its way forward (towards higher indexes).
struct RunCones {
    std::uint32_t squares[32];
};

constexpr RunCones buildRunCones()
{
    RunCones cones{};
    for (int q = 0; q < 32; ++q) {
        for (int s = 0; s < 32; ++s) {
            const int ahead = checkersRow(s) - checkersRow(q);
            const int sideways = checkersColumn(s) - checkersColumn(q);
            if (ahead > 0 && sideways <= ahead && -sideways <= ahead) cones.squares[q] |= 1u << s;
        }
    }
    return cones;
}

constexpr RunCones runCone = buildRunCones();

int distance(int a, int b)
{
    return std::max(std::abs(checkersRow(a) - checkersRow(b)), std::abs(checkersColumn(a) - checkersColumn(b)));
}

int immobileKings(std::uint32_t kings, std::uint32_t occupied)
{
    int count = 0;
    for (; kings != 0; kings &= kings - 1) {
        const int square = std::countr_zero(kings);
        bool stuck = true;
        for (int d = 0; d < 4 && stuck; ++d) {
            const int next = checkersNeighbours[square][d];
            if (next >= 0 && (occupied & (1u << next)) == 0) stuck = false;
        }
        if (stuck) ++count;
    }
    return count;
}

struct TermName {
    std::string name;
    int* value;
};

const std::array<TermName, termCount>& termTable()
{
    static const std::array<TermName, termCount> table = [] {
        EvalTerms& t = evalTerms;
        std::array<TermName, termCount> names{{
            {"king", &t.king},     {"king_end", &t.kingEnd}, {"trade", &t.trade},     {"open", &t.open},
            {"end", &t.end},       {"back", &t.back},        {"run_base", &t.runBase}, {"run_row", &t.runRow},
            {"kpst", &t.kpst},     {"hunt", &t.hunt},        {"mob", &t.mob},         {"stm", &t.stm},
            {"drawish", &t.drawish}, {"ktrap", &t.ktrap},
        }};
        int next = 14;
        for (int i = 0; i < 28; ++i) names[next++] = {"mo" + std::to_string(i + 1), &t.mo[i]};
        for (int i = 0; i < 32; ++i) names[next++] = {"kp" + std::to_string(i + 1), &t.kp[i]};
        return names;
    }();
    return table;
}
} // namespace

int checkersEvaluate(const CheckersPosition& position)
{
    if (nnueReady()) return nnueEvaluate(position);
    const EvalTerms& t = evalTerms;
    const std::uint32_t men[2] = {position.pieces[0] & ~position.kings, position.pieces[1] & ~position.kings};
    const std::uint32_t kings[2] = {position.pieces[0] & position.kings, position.pieces[1] & position.kings};
    const int menCount[2] = {std::popcount(men[0]), std::popcount(men[1])};
    const int kingCount[2] = {std::popcount(kings[0]), std::popcount(kings[1])};
    const int total = menCount[0] + menCount[1] + kingCount[0] + kingCount[1];
    const int late = std::max(24 - total, 0);
    const int early = std::min(total, 24);
    const int kingValue = t.king + t.kingEnd * late / 24;

    int pos[2];
    int mat[2];
    for (int side = 0; side < 2; ++side) {
        // Each side in its own orientation: its men move towards higher indexes, its back row is 0..3.
        const std::uint32_t ownMen = side == 0 ? men[0] : checkersMirror(men[1]);
        const std::uint32_t ownKings = side == 0 ? kings[0] : checkersMirror(kings[1]);
        const std::uint32_t opponents = side == 0 ? position.pieces[1] : checkersMirror(position.pieces[0]);

        int openSum = 0;
        int runSum = 0;
        for (std::uint32_t set = ownMen; set != 0; set &= set - 1) {
            const int q = std::countr_zero(set);
            // A man on its crowning row only comes from a position text; it has no table entry.
            if (q < 28) openSum += t.open * t.mo[q] / 100;
            if ((runCone.squares[q] & opponents) == 0) runSum += t.runBase + t.runRow * (q / 4);
            runSum += t.end * endRowBonus[q / 4] / 100;
        }
        int back = std::popcount(ownMen & 0x5u) * (t.back / 10); // squares 1 and 3
        if (kingCount[side ^ 1] > 0) back /= 2;
        pos[side] = (late * runSum + early * (openSum + back)) / 24;
        for (std::uint32_t set = ownKings; set != 0; set &= set - 1) pos[side] += t.kpst * t.kp[std::countr_zero(set)] / 100;
        mat[side] = 100 * menCount[side] + kingValue * kingCount[side];
    }

    const int trade = (24 - total) * t.trade * (mat[0] - mat[1]) / 1000;
    int v = pos[0] + mat[0] + trade - mat[1] - pos[1];
    v += t.mob * (checkersMobility(position, 0) - checkersMobility(position, 1));

    if (position.kings != 0) {
        const std::uint32_t occupied = position.pieces[0] | position.pieces[1];
        v += t.ktrap * (immobileKings(kings[1], occupied) - immobileKings(kings[0], occupied));
    }

    if (total < 11 && mat[0] != mat[1]) {
        const int stronger = mat[0] > mat[1] ? 0 : 1;
        const std::uint32_t weaker = position.pieces[stronger ^ 1];
        if (kings[stronger] != 0 && weaker != 0) {
            int sum = 0;
            int pairs = 0;
            for (std::uint32_t hunters = kings[stronger]; hunters != 0; hunters &= hunters - 1) {
                for (std::uint32_t prey = weaker; prey != 0; prey &= prey - 1) {
                    sum += distance(std::countr_zero(hunters), std::countr_zero(prey));
                    ++pairs;
                }
            }
            const int hunting = t.hunt - (3 * sum) / pairs;
            v += stronger == 0 ? hunting : -hunting;
        }
    }

    if (men[0] == 0 && men[1] == 0 && kingCount[0] == kingCount[1] && t.drawish >= 2) v /= t.drawish;

    return (position.sideToMove == 0 ? v : -v) + t.stm;
}

int kingDistanceTerm(const CheckersPosition& position, int side)
{
    const int loser = side ^ 1;
    const std::uint32_t winnerKings = position.pieces[side] & position.kings;
    auto advancement = [](int owner, int square) { return owner == 0 ? checkersRow(square) : 7 - checkersRow(square); };

    int score = 0;
    for (std::uint32_t set = position.pieces[side] & ~position.kings; set != 0; set &= set - 1) {
        score += 12 * advancement(side, std::countr_zero(set));
    }
    for (std::uint32_t set = position.pieces[loser] & ~position.kings; set != 0; set &= set - 1) {
        score -= 6 * advancement(loser, std::countr_zero(set));
    }
    for (std::uint32_t set = position.pieces[loser]; set != 0; set &= set - 1) {
        const int square = std::countr_zero(set);
        if (winnerKings != 0) {
            int nearest = 8;
            for (std::uint32_t hunters = winnerKings; hunters != 0; hunters &= hunters - 1) {
                nearest = std::min(nearest, distance(std::countr_zero(hunters), square));
            }
            score -= 10 * nearest;
        }
        if ((position.kings & doubleCorners & (1u << square)) != 0) score -= 25;
    }
    for (std::uint32_t set = winnerKings; set != 0; set &= set - 1) score += evalTerms.kp[std::countr_zero(set)] + 30;
    return std::clamp(score, -350, 350);
}

int evalTermCount()
{
    return termCount;
}

EvalTermRef evalTermAt(int index)
{
    if (index < 0 || index >= termCount) return {};
    const TermName& term = termTable()[static_cast<std::size_t>(index)];
    return {term.name.c_str(), term.value};
}

bool setEvalParam(std::string_view name, int value)
{
    for (const TermName& term : termTable()) {
        if (term.name == name) {
            *term.value = value;
            return true;
        }
    }
    return false;
}
