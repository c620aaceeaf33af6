#include "tournament/tourney_standings.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {
// Values closer than this are level.
constexpr float levelTolerance = 0.001F;

const ScoringRow& scoringRow(const Tourney& tourney)
{
    return scoringTable[static_cast<std::size_t>(std::clamp<std::int32_t>(tourney.scoring, 0, scoringTable.size() - 1))];
}

float criterionValue(const StandingsRow& row, TieBreak criterion)
{
    switch (criterion) {
    case TieBreak::Points:
        return row.points;
    case TieBreak::HeadToHead:
        return row.headToHead;
    case TieBreak::SonnebornBerger:
        return row.sonnebornBerger;
    case TieBreak::Wins:
        return static_cast<float>(row.wins);
    case TieBreak::BoardPoints:
        return row.boardPoints;
    }
    return 0;
}

using RowIter = std::vector<StandingsRow>::iterator;

struct TieBreakContext {
    const Tourney& tourney;
    const Resolved& resolved;
    const std::vector<std::int32_t>& groupBouts;
    std::vector<TieBreak> criteria;
};

// The mini-table of the games among the entrants of [first, last).
void fillHeadToHead(const TieBreakContext& context, RowIter first, RowIter last)
{
    std::map<std::int32_t, StandingsRow*> tied;
    for (RowIter row = first; row != last; ++row) {
        row->headToHead = 0;
        tied[row->entrant] = &*row;
    }
    for (std::int32_t b : context.groupBouts) {
        const Bout& bout = context.tourney.bouts[static_cast<std::size_t>(b)];
        const auto a = tied.find(bout.seedA);
        const auto c = tied.find(bout.seedB);
        if (a == tied.end() || c == tied.end()) continue;
        const float pointsA = gamePoints(context.tourney, context.resolved, b, 0);
        const float pointsB = gamePoints(context.tourney, context.resolved, b, 1);
        if (pointsA > 0) a->second->headToHead += pointsA;
        if (pointsB > 0) c->second->headToHead += pointsB;
    }
}

void breakTies(const TieBreakContext& context, RowIter first, RowIter last, std::size_t position)
{
    if (last - first < 2) return;
    if (position >= context.criteria.size()) {
        std::sort(first, last, [](const StandingsRow& x, const StandingsRow& y) { return x.entrant < y.entrant; });
        return;
    }
    const TieBreak criterion = context.criteria[position];
    if (criterion == TieBreak::HeadToHead) fillHeadToHead(context, first, last);
    std::stable_sort(first, last, [criterion](const StandingsRow& x, const StandingsRow& y) {
        return criterionValue(x, criterion) > criterionValue(y, criterion) + levelTolerance;
    });
    RowIter runStart = first;
    while (runStart != last) {
        const float value = criterionValue(*runStart, criterion);
        RowIter runEnd = runStart + 1;
        while (runEnd != last && std::fabs(criterionValue(*runEnd, criterion) - value) < levelTolerance) ++runEnd;
        breakTies(context, runStart, runEnd, position + 1);
        runStart = runEnd;
    }
}

bool isDecided(BoutOutcome outcome)
{
    return outcome == BoutOutcome::SideA || outcome == BoutOutcome::SideB || outcome == BoutOutcome::Drawn;
}

bool isPlayedResult(TourneyResult result)
{
    return result == TourneyResult::WhiteWins || result == TourneyResult::Draw || result == TourneyResult::BlackWins;
}
} // namespace

std::vector<TieBreak> tieBreakCriteria(const Tourney& tourney)
{
    using enum TieBreak;
    if (isTeamTourney(tourney)) return {Points, BoardPoints, HeadToHead};
    switch (tourney.tieBreakOrder) {
    case 1:
        return {Points, SonnebornBerger, Wins, HeadToHead};
    case 2:
        return {Points, Wins, SonnebornBerger, HeadToHead};
    default:
        return {Points, HeadToHead, SonnebornBerger, Wins};
    }
}

float gamePoints(const Tourney& tourney, const Resolved& resolved, std::int32_t boutIndex, int side)
{
    const BoutOutcome outcome = resolved.outcomes[static_cast<std::size_t>(boutIndex)];
    if (outcome == BoutOutcome::Pending || outcome == BoutOutcome::Void) return -1;
    const BoutOutcome sideWins = side == 0 ? BoutOutcome::SideA : BoutOutcome::SideB;
    if (isTeamTourney(tourney)) {
        if (outcome == BoutOutcome::Drawn) return dualDrawPoints;
        return outcome == sideWins ? dualWinPoints : 0;
    }
    const Bout& bout = tourney.bouts[static_cast<std::size_t>(boutIndex)];
    if (bout.games.empty()) return -1; // a bye: no game to score
    const TourneyResult result = effectiveResult(tourney, bout.games.front());
    if (result == TourneyResult::Draw) return scoringRow(tourney).draw;
    // Side A is white outside Duals.
    return boardPoints(result, side) > 0 ? scoringRow(tourney).win : 0;
}

std::vector<StandingsRow> poolRows(const Tourney& tourney, const Resolved& resolved, std::int32_t group)
{
    std::vector<std::int32_t> groupBouts;
    std::map<std::int32_t, StandingsRow> byEntrant;
    for (std::size_t i = 0; i < tourney.bouts.size(); ++i) {
        const Bout& bout = tourney.bouts[i];
        if (bout.stage != BoutStage::Group || bout.group != group) continue;
        groupBouts.push_back(static_cast<std::int32_t>(i));
        for (int side = 0; side < 2; ++side) {
            const std::int32_t seed = boutSeed(bout, side);
            if (seed >= 0) byEntrant[seed].entrant = seed;
        }
    }
    const bool teams = isTeamTourney(tourney);
    for (std::int32_t b : groupBouts) {
        const BoutOutcome outcome = resolved.outcomes[static_cast<std::size_t>(b)];
        if (!isDecided(outcome)) continue;
        const Bout& bout = tourney.bouts[static_cast<std::size_t>(b)];
        const BoutBoardScore score = teams ? boutBoardScore(tourney, b) : BoutBoardScore{};
        for (int side = 0; side < 2; ++side) {
            StandingsRow& row = byEntrant[boutSeed(bout, side)];
            row.points += gamePoints(tourney, resolved, b, side);
            row.games += 1;
            if (outcome == BoutOutcome::Drawn) {
                row.draws += 1;
            } else if (static_cast<int>(outcome) == side) {
                row.wins += 1;
            } else {
                row.losses += 1;
            }
            if (teams) row.boardPoints += side == 0 ? score.sideA : score.sideB;
        }
    }
    if (!teams) {
        // Played games only: a forfeit win scores points but earns no Sonneborn-Berger.
        for (std::int32_t b : groupBouts) {
            for (std::int32_t g : tourney.bouts[static_cast<std::size_t>(b)].games) {
                const TourneyGame& game = tourney.games[static_cast<std::size_t>(g)];
                if (!isPlayedResult(game.result)) continue;
                const auto white = byEntrant.find(game.white);
                const auto black = byEntrant.find(game.black);
                if (white == byEntrant.end() || black == byEntrant.end()) continue;
                white->second.sonnebornBerger += boardPoints(game.result, 0) * black->second.points;
                black->second.sonnebornBerger += boardPoints(game.result, 1) * white->second.points;
            }
        }
    }
    std::vector<StandingsRow> rows;
    rows.reserve(byEntrant.size());
    for (const auto& entry : byEntrant) rows.push_back(entry.second);
    const TieBreakContext context{tourney, resolved, groupBouts, tieBreakCriteria(tourney)};
    breakTies(context, rows.begin(), rows.end(), 0);
    return rows;
}

void rankGroups(const Tourney& tourney, Resolved& resolved)
{
    const auto groups = static_cast<std::size_t>(groupCount(tourney));
    resolved.groupRankings.assign(groups, {});
    resolved.completedGroups.assign(groups, 1);
    for (std::size_t i = 0; i < tourney.bouts.size(); ++i) {
        const Bout& bout = tourney.bouts[i];
        if (bout.stage == BoutStage::Group && resolved.outcomes[i] == BoutOutcome::Pending) {
            resolved.completedGroups[static_cast<std::size_t>(bout.group)] = 0;
        }
    }
    for (std::size_t g = 0; g < groups; ++g) {
        for (const StandingsRow& row : poolRows(tourney, resolved, static_cast<std::int32_t>(g))) {
            resolved.groupRankings[g].push_back(row.entrant);
        }
    }
}
