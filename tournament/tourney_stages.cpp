#include "tournament/tourney_stages.h"

#include <algorithm>

namespace {
// One round that pairs bouts 0 and 1, 2 and 3, ... of the previous round through a source each.
std::vector<std::int32_t> pairUp(Tourney& tourney, BoutStage stage, std::int32_t round,
                                 const std::vector<std::int32_t>& previous, std::int32_t (*source)(std::int32_t))
{
    std::vector<std::int32_t> bouts;
    for (std::size_t k = 0; k + 1 < previous.size(); k += 2) {
        bouts.push_back(addBout(tourney, stage, round, -1, source(previous[k]), -1, source(previous[k + 1]), -1));
    }
    return bouts;
}
} // namespace

std::int32_t addBout(Tourney& tourney, BoutStage stage, std::int32_t round, std::int32_t group, std::int32_t sourceA,
                     std::int32_t seedA, std::int32_t sourceB, std::int32_t seedB)
{
    tourney.bouts.push_back(Bout{.stage = stage, .round = round, .group = group, .sourceA = sourceA, .sourceB = sourceB,
                                 .seedA = seedA, .seedB = seedB});
    return static_cast<std::int32_t>(tourney.bouts.size()) - 1;
}

std::int32_t bracketSize(std::int32_t entries)
{
    std::int32_t size = 2;
    while (size < entries) size *= 2;
    return size;
}

std::vector<std::int32_t> seedOrder(std::int32_t size)
{
    std::vector<std::int32_t> order{1};
    while (static_cast<std::int32_t>(order.size()) < size) {
        // Each seed c meets its mirror 2m + 1 - c of the doubled bracket.
        const auto m = static_cast<std::int32_t>(order.size());
        std::vector<std::int32_t> next;
        next.reserve(order.size() * 2);
        for (std::int32_t c : order) {
            next.push_back(c);
            next.push_back(2 * m + 1 - c);
        }
        order = std::move(next);
    }
    return order;
}

BracketRounds buildKnockoutBracket(Tourney& tourney, const std::vector<BracketEntry>& entries, BoutStage stage)
{
    const std::vector<std::int32_t> order = seedOrder(bracketSize(static_cast<std::int32_t>(entries.size())));
    const auto entry = [&](std::int32_t number) {
        return number <= static_cast<std::int32_t>(entries.size()) ? entries[static_cast<std::size_t>(number - 1)]
                                                                    : BracketEntry{}; // a bye
    };
    BracketRounds rounds(1);
    for (std::size_t i = 0; i + 1 < order.size(); i += 2) {
        const BracketEntry a = entry(order[i]);
        const BracketEntry b = entry(order[i + 1]);
        rounds[0].push_back(addBout(tourney, stage, 0, -1, a.source, a.seed, b.source, b.seed));
    }
    while (rounds.back().size() > 1) {
        const auto round = static_cast<std::int32_t>(rounds.size());
        rounds.push_back(pairUp(tourney, stage, round, rounds.back(), winnerSource));
    }
    return rounds;
}

void addThirdPlaceBout(Tourney& tourney, const BracketRounds& bracket)
{
    if (bracket.size() < 2) return;
    const std::vector<std::int32_t>& semifinals = bracket[bracket.size() - 2];
    tourney.thirdPlaceBout = addBout(tourney, BoutStage::ThirdPlace, 0, -1, loserSource(semifinals[0]), -1,
                                     loserSource(semifinals[1]), -1);
}

void buildLowerBracketAndFinals(Tourney& tourney, const BracketRounds& upper)
{
    const std::size_t upperRounds = upper.size();
    std::int32_t lowerSide = loserSource(upper[0][0]);
    if (upperRounds > 1) {
        std::vector<std::int32_t> lower = pairUp(tourney, BoutStage::LowerBracket, 0, upper[0], loserSource);
        std::int32_t round = 1;
        for (std::size_t i = 1; i < upperRounds; ++i) {
            // Dropping losers meet the lower bracket in alternating order, which keeps rematches late.
            std::vector<std::int32_t> dropping = upper[i];
            if (i % 2 == 1) std::reverse(dropping.begin(), dropping.end());
            std::vector<std::int32_t> minor;
            for (std::size_t k = 0; k < std::min(lower.size(), dropping.size()); ++k) {
                minor.push_back(addBout(tourney, BoutStage::LowerBracket, round, -1, winnerSource(lower[k]), -1,
                                        loserSource(dropping[k]), -1));
            }
            if (i == upperRounds - 1) {
                tourney.lowerFinal = minor.front();
                break;
            }
            lower = pairUp(tourney, BoutStage::LowerBracket, round + 1, minor, winnerSource);
            round += 2;
        }
        lowerSide = winnerSource(tourney.lowerFinal);
    }
    const std::int32_t grandFinal =
        addBout(tourney, BoutStage::GrandFinal, 0, -1, winnerSource(upper.back().front()), -1, lowerSide, -1);
    // Played only when the lower-bracket side wins the grand final.
    const std::int32_t reset = addBout(tourney, BoutStage::GrandFinalReset, 0, -1, winnerSource(grandFinal), -1,
                                       loserSource(grandFinal), -1);
    tourney.bouts[static_cast<std::size_t>(reset)].conditional = 1;
    tourney.final = grandFinal;
    tourney.finalReset = reset;
}

std::vector<std::vector<RoundRobinPair>> roundRobinSchedule(std::int32_t n)
{
    std::vector<std::vector<RoundRobinPair>> rounds;
    if (n < 1) return rounds;
    const std::int32_t m = n + n % 2;
    // For an odd n the rest marker holds the fixed slot of the ring, so that everyone rests
    // once opposite it and the colours stay even.
    std::vector<std::int32_t> ring(static_cast<std::size_t>(m));
    for (std::int32_t k = 0; k < m; ++k) ring[static_cast<std::size_t>(k)] = n % 2 == 1 ? (k + n) % m : k;
    for (std::int32_t i = 0; i + 1 < m; ++i) {
        std::vector<RoundRobinPair> pairs;
        for (std::int32_t j = 0; j < m / 2; ++j) {
            const std::int32_t x = ring[static_cast<std::size_t>(j)];
            const std::int32_t y = ring[static_cast<std::size_t>(m - 1 - j)];
            // Outside the fixed slot white follows the slot's parity alone, so moving round the
            // ring alternates everyone's colours.
            const bool xFirst = j == 0 ? i % 2 == 0 : j % 2 == 1;
            pairs.push_back(xFirst ? RoundRobinPair{x, y} : RoundRobinPair{y, x});
        }
        rounds.push_back(std::move(pairs));
        // The last entry moves to slot 1, the others move up; slot 0 stays.
        std::rotate(ring.begin() + 1, ring.end() - 1, ring.end());
    }
    return rounds;
}

std::int32_t serpentineSlot(std::int32_t i, std::int32_t count)
{
    const std::int32_t column = i % count;
    return (i / count) % 2 == 0 ? column : count - 1 - column;
}

std::vector<std::vector<std::int32_t>> dealGroups(std::int32_t entrants, std::int32_t groups)
{
    std::vector<std::vector<std::int32_t>> dealt(static_cast<std::size_t>(std::max(groups, 1)));
    const auto count = static_cast<std::int32_t>(dealt.size());
    for (std::int32_t i = 0; i < entrants; ++i) dealt[static_cast<std::size_t>(serpentineSlot(i, count))].push_back(i);
    return dealt;
}
