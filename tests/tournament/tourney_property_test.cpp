// Properties over random rosters, settings and results, for every format and field size from 2
// to the largest a tournament holds. The seeds are fixed, so every run checks the same events.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "tests/tournament/tourney_builders.h"
#include "tournament/tourney_placements.h"
#include "tournament/tourney_stages.h"
#include "tournament/tourney_standings.h"

namespace {

// Every size up to 64 (the most teams, and the largest group), then the sizes around each
// power of two and a few between, up to the most players.
std::vector<std::int32_t> fieldSizes(TourneyFormat format)
{
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = 2; n <= maxGroupSize; ++n) sizes.push_back(n);
    // Duals stops here because its entrants are teams, and a team event holds no more than 64 of
    // them. The other formats go on to 512.
    if (format == TourneyFormat::Duals) return sizes;
    for (std::int32_t n : {65, 96, 127, 128, 129, 200, 255, 256, 257, 300, 383, 384, 385, 450, 511, 512}) sizes.push_back(n);
    return sizes;
}

bool hasGroupStage(const Tourney& tourney)
{
    return groupCount(tourney) > 0;
}

// Everything outside the groups counts as bracket here, including the lower bracket, the grand
// final and its reset, and the bout for third place.
bool isBracketStage(BoutStage stage)
{
    return stage != BoutStage::Group;
}

// ----- The stages a start lays out.

void checkSources(const Tourney& tourney)
{
    std::map<std::int32_t, int> uses; // winner and loser sources, by value
    // Set by the first knockout bout and never cleared, so a group bout found after it fails the
    // order check.
    bool groupStageOver = false;
    const std::int32_t groups = groupCount(tourney);
    for (std::size_t i = 0; i < tourney.bouts.size(); ++i) {
        SCOPED_TRACE(i);
        const Bout& bout = tourney.bouts[i];
        if (bout.stage == BoutStage::Group) {
            EXPECT_FALSE(groupStageOver) << "group bouts come first";
            EXPECT_GE(bout.group, 0);
            EXPECT_EQ(bout.sourceA, sourceSeed);
            EXPECT_EQ(bout.sourceB, sourceSeed);
            EXPECT_GE(bout.seedA, 0);
            EXPECT_GE(bout.seedB, 0);
            EXPECT_NE(bout.seedA, bout.seedB);
            continue;
        }
        groupStageOver = true;
        EXPECT_EQ(bout.group, -1);
        // The conditional flag and the reset stage must agree in both directions: the reset
        // carries the flag and no other knockout bout does.
        EXPECT_EQ(bout.conditional != 0, bout.stage == BoutStage::GrandFinalReset);
        // A bye is a side with a seed source and a negative seed. Such sides are counted per bout
        // so that two byes facing each other are caught.
        int byes = 0;
        for (int side = 0; side < 2; ++side) {
            const std::int32_t source = boutSource(bout, side);
            const std::int32_t seed = boutSeed(bout, side);
            if (source == sourceSeed) {
                EXPECT_EQ(bout.stage, BoutStage::Bracket);
                EXPECT_EQ(bout.round, 0);
                if (hasGroupStage(tourney)) {
                    EXPECT_EQ(seed, -1) << "after the groups only byes are seeded";
                }
                byes += seed < 0 ? 1 : 0;
            } else if (source < sourceSeed) {
                // Sources below sourceSeed name a place in a group. Negating and subtracting 2
                // gives group * groupPlaceStride + rank, with both counted from 0, so source -2 is
                // place 0: the first rank of group 0.
                const std::int32_t place = -source - 2;
                EXPECT_LT(place / groupPlaceStride, groups);
                EXPECT_LT(place % groupPlaceStride, tourney.advance);
                // Place sources are negative and bout sources are not, so both kinds share the map
                // without colliding.
                ++uses[source];
            } else {
                // Each bout owns two source values, one for its winner and one for its loser, so
                // halving gives its index: 6 and 7 both name bout 3. Requiring an earlier index
                // means one forward pass can settle the sources before the bouts that need them.
                EXPECT_LT(source / 2, static_cast<std::int32_t>(i)) << "a source names an earlier bout";
                EXPECT_EQ(seed, -1);
                // The reset repeats the final's two sources. Counting them again would make each
                // look as if it fed two bouts.
                if (!bout.conditional) ++uses[source];
            }
        }
        EXPECT_LT(byes, 2) << "a bye never meets a bye";
    }
    // The map holds only sources that were used, so this catches a source used twice but not one
    // that was left out. The loop below looks for the missing ones.
    for (const auto& [source, count] : uses) EXPECT_EQ(count, 1) << "source " << source << " feeds one bout";
    // Every bracket bout's winner goes on, except the final's (the reset's sources copy it).
    for (std::size_t i = 0; i < tourney.bouts.size(); ++i) {
        const auto bout = static_cast<std::int32_t>(i);
        if (!isBracketStage(tourney.bouts[i].stage) || bout == tourney.final || bout == tourney.finalReset ||
            bout == tourney.thirdPlaceBout) {
            continue;
        }
        EXPECT_EQ(uses.count(winnerSource(bout)), 1u) << "winner of " << bout;
        // In Blood Rounds, stage Bracket is the upper side, where a first loss sends the entrant
        // down. Losers elsewhere are out, so only these bouts need a consumer for their loser
        // source.
        const bool upperOfBloodRounds = tourney.format == TourneyFormat::BloodRounds && tourney.bouts[i].stage == BoutStage::Bracket;
        if (upperOfBloodRounds) {
            EXPECT_EQ(uses.count(loserSource(bout)), 1u) << "loser of " << bout << " drops";
        }
    }
}

// Rebuilds group membership, pairings, rounds and colours from the group bouts alone. Entrants
// must be in ascending order, and there must be at least one group, since the smallest and largest
// sizes are dereferenced.
void checkGroups(const Tourney& tourney, const std::vector<std::int32_t>& entrants)
{
    const std::int32_t groups = groupCount(tourney);
    std::map<std::int32_t, std::int32_t> groupOf;
    std::vector<std::set<std::pair<std::int32_t, std::int32_t>>> pairs(static_cast<std::size_t>(groups));
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, int> roundUses; // group, round, entrant
    std::map<std::int32_t, int> whites;
    std::map<std::int32_t, int> played;
    for (const Bout& bout : tourney.bouts) {
        if (bout.stage != BoutStage::Group) continue;
        for (std::int32_t seed : {bout.seedA, bout.seedB}) {
            // emplace keeps the first group stored for a seed, so a later bout in another group
            // shows up as a mismatch on the next line.
            const auto [it, added] = groupOf.emplace(seed, bout.group);
            EXPECT_EQ(it->second, bout.group) << "entrant " << seed << " in one group";
            const int uses = ++roundUses[std::make_tuple(bout.group, bout.round, seed)];
            EXPECT_EQ(uses, 1) << "entrant " << seed << " twice in a round";
            ++played[seed];
        }
        // Side A is counted as white, which matches how an unswapped game is seated.
        ++whites[bout.seedA];
        // Ordering the two seeds makes 3 against 7 and 7 against 3 the same pair, so a rematch
        // with the sides exchanged also fails the insert.
        EXPECT_TRUE(pairs[static_cast<std::size_t>(bout.group)].insert({std::min(bout.seedA, bout.seedB), std::max(bout.seedA, bout.seedB)}).second);
    }
    std::vector<std::int32_t> grouped;
    // Map keys come out ascending, so one comparison with the sorted entrants finds missing, extra
    // and inactive ones alike.
    for (const auto& entry : groupOf) grouped.push_back(entry.first);
    EXPECT_EQ(grouped, entrants) << "every active entrant in a group";
    std::vector<std::int32_t> sizes(static_cast<std::size_t>(groups), 0);
    for (const auto& entry : groupOf) ++sizes[static_cast<std::size_t>(entry.second)];
    const auto [smallest, largest] = std::minmax_element(sizes.begin(), sizes.end());
    EXPECT_GE(*smallest, 2);
    EXPECT_LE(*largest, maxGroupSize);
    // Groups are as even as the field allows: 10 entrants in 3 groups must split 4, 3, 3 and not
    // 4, 4, 2.
    EXPECT_LE(*largest - *smallest, 1);
    for (std::size_t g = 0; g < pairs.size(); ++g) {
        const auto n = static_cast<std::size_t>(sizes[g]);
        // Repeats were already rejected on insertion, so the right count proves a full round
        // robin: a group of 4 needs 4 * 3 / 2 = 6 pairs.
        EXPECT_EQ(pairs[g].size(), n * (n - 1) / 2) << "every pair of group " << g << " once";
    }
    for (const auto& [entrant, games] : played) {
        // With an even number of games the whites must be exactly half, and with an odd number one
        // off at most. In 5 games, 2 whites give |4 - 5| = 1 and pass, while 1 white gives 3 and
        // fails.
        EXPECT_LE(std::abs(2 * whites[entrant] - games), 1) << "colours of entrant " << entrant;
    }
}

// Round 0 of the knockout: every entry once (the seeded entrants, or the places that advance
// from the groups, numbered winners first), and the byes that fill the bracket facing the top
// entries.
void checkBracketEntries(const Tourney& tourney, const std::vector<std::int32_t>& entrants)
{
    const std::int32_t groups = groupCount(tourney);
    // Turns either kind of entry into a rank from 1. A seeded entrant gets its position in the
    // sorted list. A group place counts all winners before all runners-up, so with 4 groups the
    // second of group 2 is 1 * 4 + 2 + 1 = 7.
    const auto entryNumber = [&](std::int32_t source, std::int32_t seed) {
        if (source == sourceSeed) {
            return static_cast<std::int32_t>(std::lower_bound(entrants.begin(), entrants.end(), seed) - entrants.begin()) + 1;
        }
        const std::int32_t place = -source - 2;
        return (place % groupPlaceStride) * groups + place / groupPlaceStride + 1;
    };
    std::vector<std::int32_t> entries;
    std::vector<std::int32_t> facingByes;
    std::int32_t byes = 0;
    for (const Bout& bout : tourney.bouts) {
        if (bout.stage != BoutStage::Bracket || bout.round != 0) continue;
        for (int side = 0; side < 2; ++side) {
            const auto isBye = [&](int s) { return boutSource(bout, s) == sourceSeed && boutSeed(bout, s) < 0; };
            if (isBye(side)) {
                ++byes;
                continue;
            }
            if (!hasGroupStage(tourney)) {
                // lower_bound would give an unknown seed the number of its next larger neighbour,
                // so membership is checked separately before the entry is numbered.
                EXPECT_TRUE(std::binary_search(entrants.begin(), entrants.end(), boutSeed(bout, side)));
            }
            entries.push_back(entryNumber(boutSource(bout, side), boutSeed(bout, side)));
            // The entry just pushed is the one whose opponent is a bye. Its number is kept to
            // check who received the free rounds.
            if (isBye(1 - side)) facingByes.push_back(entries.back());
        }
    }
    std::sort(entries.begin(), entries.end());
    const auto count = static_cast<std::int32_t>(entries.size());
    if (!hasGroupStage(tourney)) {
        EXPECT_EQ(count, static_cast<std::int32_t>(entrants.size())) << "every active entrant seeded";
    }
    // Sorted entry numbers must run 1, 2, 3 and so on. A gap means an entry was left out, and a
    // repeat means one was placed twice.
    for (std::int32_t k = 0; k < count; ++k) EXPECT_EQ(entries[static_cast<std::size_t>(k)], k + 1) << "every entry once";
    // No entries means several groups or a single one with no knockout after it, so no byes are
    // expected. Otherwise the byes are the free slots: 6 entries in a bracket of 8 leave 2.
    EXPECT_EQ(byes, count == 0 ? 0 : bracketSize(count) - count);
    std::sort(facingByes.begin(), facingByes.end());
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(facingByes.size()); ++k) {
        EXPECT_EQ(facingByes[static_cast<std::size_t>(k)], k + 1) << "the byes go to the top entries";
    }
    // A bye facing another bye would be counted in byes but add nothing to facingByes, so equal
    // totals show that each bye meets a real entry.
    EXPECT_EQ(static_cast<std::int32_t>(facingByes.size()), byes);
}

// ----- Standings recounted from the games alone.

struct Tally {
    double points = 0;
    double sonnebornBerger = 0;
    // Filled only in Duals, from game scores of 0, 0.5 and 1. Sums of these are exact in binary,
    // so the standings check can compare them without a tolerance.
    double boardPoints = 0;
    std::int32_t wins = 0;
    std::int32_t draws = 0;
    std::int32_t losses = 0;
    std::int32_t games = 0;
};

// Carries the result of recountGroup to the ranking. The tallies include members without a decided
// bout, while boutPoints is keyed by bout index and leaves out pending and void bouts, so
// head-to-head ignores them.
struct GroupRecount {
    std::map<std::int32_t, Tally> tallies;
    std::map<std::size_t, std::pair<double, double>> boutPoints; // decided bouts: points of A and B
};

// Tells whether a seat forfeits a game that has no result: it is empty, its player has withdrawn,
// or in Duals the whole team of that side has withdrawn.
bool seatIsAbsent(const Tourney& tourney, const TourneyGame& game, const Bout& bout, bool white)
{
    const std::int32_t player = white ? game.white : game.black;
    if (player < 0 || tourney.players[static_cast<std::size_t>(player)].withdrawn) return true;
    if (tourney.format != TourneyFormat::Duals) return false;
    // White sits for side A unless the game is swapped. In a swapped game, white belongs to side B
    // and black to side A.
    const bool sideA = white == (game.swapped == 0);
    return tourney.teams[static_cast<std::size_t>(sideA ? bout.entrantA : bout.entrantB)].withdrawn != 0;
}

// Points of white and black from one game; false while it is open.
bool gameScore(const Tourney& tourney, const TourneyGame& game, const Bout& bout, double& white, double& black)
{
    white = black = 0;
    switch (game.result) {
    case TourneyResult::WhiteWins: white = 1; return true;
    case TourneyResult::BlackWins: black = 1; return true;
    case TourneyResult::Draw: white = black = 0.5; return true;
    case TourneyResult::None: break;
    default: return false; // not entered by these tests
    }
    // An entered result has already returned above, so absence only decides games without one. A
    // present player gets 1 against an absent one, and two absent players get 0 each, which still
    // closes the game.
    const bool whiteAbsent = seatIsAbsent(tourney, game, bout, true);
    const bool blackAbsent = seatIsAbsent(tourney, game, bout, false);
    if (!whiteAbsent && !blackAbsent) return false;
    white = whiteAbsent ? 0 : 1;
    black = blackAbsent ? 0 : 1;
    return true;
}

// Works in two passes over the group's bouts. The first settles points, wins, draws and losses.
// The second adds Sonneborn-Berger, which needs every opponent's complete points and so cannot be
// merged into the first.
GroupRecount recountGroup(const Tourney& tourney, std::int32_t group)
{
    GroupRecount recount;
    const ScoringRow scoring = scoringTable[static_cast<std::size_t>(tourney.scoring)];
    const bool teams = tourney.format == TourneyFormat::Duals;
    for (std::size_t b = 0; b < tourney.bouts.size(); ++b) {
        const Bout& bout = tourney.bouts[b];
        if (bout.stage != BoutStage::Group || bout.group != group) continue;
        // Indexing the map creates an empty tally, so members whose bouts are all pending or void
        // still appear in the expected standings.
        recount.tallies[bout.seedA];
        recount.tallies[bout.seedB];
        double sideA = 0;
        double sideB = 0;
        bool open = false;
        bool anyPoints = false;
        for (std::int32_t g : bout.games) {
            const TourneyGame& game = tourney.games[static_cast<std::size_t>(g)];
            double white = 0;
            double black = 0;
            if (!gameScore(tourney, game, bout, white, black)) {
                open = true;
                continue;
            }
            // Stays false only when every closed game was 0:0, a forfeit by both. Outside Duals
            // that makes the bout void. In Duals the bout still counts, as a draw.
            anyPoints = anyPoints || white + black > 0;
            sideA += game.swapped ? black : white;
            sideB += game.swapped ? white : black;
        }
        if (open || bout.games.empty() || (!teams && !anyPoints)) continue; // pending, or void
        double pointsA = 0;
        double pointsB = 0;
        int winner = -1; // -1 drawn
        if (teams) {
            winner = sideA > sideB ? 0 : sideB > sideA ? 1 : -1;
            // A team bout is worth 2, 1 or 0 whatever the scoring setting, and the margin does not
            // matter: 2.5 to 1.5 gives 2 and 0, and the halves go to board points instead.
            pointsA = winner == 0 ? 2 : winner == 1 ? 0 : 1;
            pointsB = 2 - pointsA;
        } else {
            // Outside Duals a side's sum reaches exactly 1 by a win or a forfeit. A draw leaves
            // both at 0.5 and falls through to -1.
            winner = sideA == 1 ? 0 : sideB == 1 ? 1 : -1;
            pointsA = winner == 0 ? scoring.win : winner == 1 ? 0 : scoring.draw;
            pointsB = winner == 1 ? scoring.win : winner == 0 ? 0 : scoring.draw;
        }
        recount.boutPoints[b] = {pointsA, pointsB};
        for (int side = 0; side < 2; ++side) {
            Tally& tally = recount.tallies[side == 0 ? bout.seedA : bout.seedB];
            tally.points += side == 0 ? pointsA : pointsB;
            tally.games += 1;
            tally.wins += winner == side ? 1 : 0;
            tally.draws += winner == -1 ? 1 : 0;
            tally.losses += winner == 1 - side ? 1 : 0;
            if (teams) tally.boardPoints += side == 0 ? sideA : sideB;
        }
    }
    if (teams) return recount;
    for (std::size_t b = 0; b < tourney.bouts.size(); ++b) {
        const Bout& bout = tourney.bouts[b];
        if (bout.stage != BoutStage::Group || bout.group != group) continue;
        // at() throws if the bout has no game, so the tourney must have been resolved before its
        // standings are recounted.
        const TourneyGame& game = tourney.games[static_cast<std::size_t>(bout.games.at(0))];
        if (game.result == TourneyResult::None) continue; // forfeits earn no Sonneborn-Berger
        double white = 0;
        double black = 0;
        gameScore(tourney, game, bout, white, black);
        // Each game adds its score times the opponent's total points: against an opponent on 3
        // points, a win adds 3, a draw 1.5 and a loss nothing.
        recount.tallies[game.white].sonnebornBerger += white * recount.tallies[game.black].points;
        recount.tallies[game.black].sonnebornBerger += black * recount.tallies[game.white].points;
    }
    return recount;
}

// The standings order by the definition: level entrants are split by the next criterion,
// head-to-head counted among exactly those still level, and the seed last.
std::vector<std::int32_t> rankByDefinition(const Tourney& tourney, const GroupRecount& recount,
                                           std::vector<std::int32_t> level, std::size_t position)
{
    const std::vector<TieBreak> criteria = tieBreakCriteria(tourney);
    std::sort(level.begin(), level.end());
    // The recursion ends when one entrant is left or the criteria run out. The sort above then
    // leaves those still level in seed order.
    if (level.size() < 2 || position == criteria.size()) return level;
    std::map<std::int32_t, double> value;
    for (std::int32_t e : level) {
        const Tally& tally = recount.tallies.at(e);
        switch (criteria[position]) {
        case TieBreak::Points: value[e] = tally.points; break;
        case TieBreak::SonnebornBerger: value[e] = tally.sonnebornBerger; break;
        case TieBreak::Wins: value[e] = tally.wins; break;
        case TieBreak::BoardPoints: value[e] = tally.boardPoints; break;
        // Everyone starts at 0, so an entrant without a decided bout against the others still has
        // a value to be ranked by. The points are added after this loop.
        case TieBreak::HeadToHead: value[e] = 0; break;
        }
    }
    if (criteria[position] == TieBreak::HeadToHead) {
        // Only bouts with both sides in this tied set count. A win over someone already ranked
        // above or below must not help here.
        const std::set<std::int32_t> among(level.begin(), level.end());
        for (const auto& [b, points] : recount.boutPoints) {
            const Bout& bout = tourney.bouts[b];
            if (!among.count(bout.seedA) || !among.count(bout.seedB)) continue;
            value[bout.seedA] += points.first;
            value[bout.seedB] += points.second;
        }
    }
    // Highest value first. Entrants with equal values share a key and form the next, smaller tie.
    std::map<double, std::vector<std::int32_t>, std::greater<>> byValue;
    for (std::int32_t e : level) byValue[value[e]].push_back(e);
    std::vector<std::int32_t> ranked;
    for (const auto& [v, tied] : byValue) {
        // Each tie goes on to the next criterion alone. With values 3, 1 and 1 the first entrant
        // is placed at once, and only the other two are compared further.
        for (std::int32_t e : rankByDefinition(tourney, recount, tied, position + 1)) ranked.push_back(e);
    }
    return ranked;
}

// Compares the program's rows and group rankings with the independent recount. Pending bouts are
// left out of the recount, so this holds part-way through the groups as well as at the end.
void checkStandings(const Tourney& tourney, const Resolved& state)
{
    for (std::int32_t g = 0; g < groupCount(tourney); ++g) {
        SCOPED_TRACE(testing::Message() << "group " << g);
        const GroupRecount recount = recountGroup(tourney, g);
        std::vector<std::int32_t> members;
        for (const auto& entry : recount.tallies) members.push_back(entry.first);
        const std::vector<StandingsRow> rows = poolRows(tourney, state, g);
        std::vector<std::int32_t> shown;
        for (const StandingsRow& row : rows) {
            shown.push_back(row.entrant);
            // at() throws for a row whose entrant is not in this group, so a stray row cannot pass
            // as an empty tally.
            const Tally& tally = recount.tallies.at(row.entrant);
            EXPECT_EQ(row.points, tally.points) << row.entrant;
            EXPECT_EQ(row.sonnebornBerger, tally.sonnebornBerger) << row.entrant;
            EXPECT_EQ(row.boardPoints, tally.boardPoints) << row.entrant;
            EXPECT_EQ(row.wins, tally.wins) << row.entrant;
            EXPECT_EQ(row.draws, tally.draws) << row.entrant;
            EXPECT_EQ(row.losses, tally.losses) << row.entrant;
            EXPECT_EQ(row.games, tally.games) << row.entrant;
        }
        EXPECT_EQ(shown, rankByDefinition(tourney, recount, members, 0));
        EXPECT_EQ(state.groupRankings[static_cast<std::size_t>(g)], shown);
    }
}

// ----- The end of the event.

// Places the finished event must give, by how its knockout was laid out.
std::vector<std::int32_t> expectedPlaces(const Tourney& tourney, const Resolved& state, std::int32_t entrants)
{
    if (tourney.final < 0) {
        // Without a knockout only a single group yields places, 1 to at most 8. Several groups
        // have no common order, so none are expected.
        if (state.groupRankings.size() != 1) return {};
        std::vector<std::int32_t> places;
        for (std::int32_t p = 1; p <= std::min<std::int32_t>(8, static_cast<std::int32_t>(state.groupRankings[0].size())); ++p) places.push_back(p);
        return places;
    }
    // The loser of the last lower bracket bout is a clear third, so no place is shared. Two
    // entrants leave nobody to be third.
    if (tourney.format == TourneyFormat::BloodRounds) return entrants == 2 ? std::vector<std::int32_t>{1, 2} : std::vector<std::int32_t>{1, 2, 3};
    // Entries of the bracket: the seeded entrants, or the places that advance from the groups.
    std::int32_t entries = entrants;
    if (hasGroupStage(tourney)) {
        entries = 0;
        for (const Bout& bout : tourney.bouts) {
            if (bout.stage == BoutStage::Bracket && bout.round == 0) {
                // Each comparison adds 0 or 1. Byes use sourceSeed itself, so only places
                // advancing from a group are counted.
                entries += (bout.sourceA < sourceSeed) + (bout.sourceB < sourceSeed);
            }
        }
    }
    // Two entries meet directly in the final, so nobody loses a semifinal. Three entries give one
    // semifinal loser, because the other semifinal has a bye, and four or more give two.
    const std::int32_t semifinalLosers = std::clamp(entries - 2, 0, 2);
    std::vector<std::int32_t> places{1, 2};
    // With a bout for third place the losers take 3 and 4. Without one they share third, giving 1,
    // 2, 3, 3.
    for (std::int32_t k = 0; k < semifinalLosers; ++k) places.push_back(tourney.thirdPlaceBout >= 0 ? 3 + k : 3);
    return places;
}

void checkFinished(const Tourney& tourney, const Resolved& state, const std::vector<std::int32_t>& entrants)
{
    for (std::size_t b = 0; b < state.outcomes.size(); ++b) {
        EXPECT_NE(state.outcomes[b], BoutOutcome::Pending) << "bout " << b << " left open";
        // Without withdrawals only byes make a bout void: two byes in the lower bracket, or the
        // reset that the upper side's win leaves unplayed.
        const BoutStage stage = tourney.bouts[b].stage;
        if (state.outcomes[b] == BoutOutcome::Void) {
            EXPECT_TRUE(stage == BoutStage::LowerBracket || stage == BoutStage::GrandFinalReset) << "bout " << b;
        }
    }
    for (std::size_t g = 0; g < state.completedGroups.size(); ++g) EXPECT_TRUE(state.completedGroups[g]);
    const std::int32_t champion = championEntrant(tourney, state);
    const std::vector<Placement> placements = finalPlacements(tourney, state);
    std::vector<std::int32_t> places;
    std::set<std::int32_t> placed;
    for (const Placement& placement : placements) {
        places.push_back(placement.place);
        EXPECT_TRUE(std::binary_search(entrants.begin(), entrants.end(), placement.entrant)) << placement.entrant;
        EXPECT_TRUE(placed.insert(placement.entrant).second) << "placed twice: " << placement.entrant;
    }
    EXPECT_EQ(places, expectedPlaces(tourney, state, static_cast<std::int32_t>(entrants.size())));
    if (tourney.final < 0 && state.groupRankings.size() != 1) {
        // This case returns early because the checks below need a champion and a first placement.
        EXPECT_EQ(champion, -1) << "several groups and no knockout have no single winner";
        return;
    }
    ASSERT_GE(champion, 0);
    EXPECT_EQ(placements.front(), (Placement{1, champion}));
    // The champion lost no knockout bout, or one in Blood Rounds.
    int lost = 0;
    for (std::size_t b = 0; b < tourney.bouts.size(); ++b) {
        if (isBracketStage(tourney.bouts[b].stage)) lost += boutLoser(state, static_cast<std::int32_t>(b)) == champion;
    }
    // In Blood Rounds the champion may have dropped from the upper side once, or lost the grand
    // final and then won the reset. A second loss would have put them out.
    EXPECT_LE(lost, tourney.format == TourneyFormat::BloodRounds ? 1 : 0);
}

// Random results for about half the group games, so standings are also checked part-way.
void playHalfTheGroups(Tourney& tourney, std::mt19937& random)
{
    // The returned state is dropped. The call is made for its effect on the tourney, whose bouts
    // must have their games before the loop can enter results.
    resolved(tourney);
    for (Bout& bout : tourney.bouts) {
        if (bout.stage != BoutStage::Group) continue;
        for (std::int32_t g : bout.games) {
            if (between(random, 0, 1) == 0) tourney.games[static_cast<std::size_t>(g)].result = static_cast<TourneyResult>(between(random, 0, 2));
        }
    }
}

class TourneyPropertyTest : public ::testing::TestWithParam<TourneyFormat> {};

// The order matters: the layout is checked before any result exists, the standings once part-way
// and once at the end, and the finish only after everything has been played.
TEST_P(TourneyPropertyTest, StartLaysOutTheFormatAndPlayingItOutCrownsOneChampion)
{
    const TourneyFormat format = GetParam();
    for (const std::int32_t size : fieldSizes(format)) {
        SCOPED_TRACE(testing::Message() << "entrants " << size);
        // Sizes stay below 1000, so no two combinations of format and size share a seed. The trace
        // names the size, which is enough to repeat a failing event.
        std::mt19937 random(static_cast<std::uint32_t>(1000 * static_cast<int>(format) + size));
        Tourney tourney = randomEvent(format, size, random);
        const std::vector<std::int32_t> entrants = activeEntrants(tourney);
        ASSERT_EQ(entrants.size(), static_cast<std::size_t>(size));
        ASSERT_EQ(checkSetup(tourney).code, SetupCode::Ready);
        ASSERT_TRUE(startTourney(tourney));
        EXPECT_LE(tourney.bouts.size(), static_cast<std::size_t>(maxBouts));
        checkSources(tourney);
        // checkGroups needs at least one group, so it is skipped for a pure knockout. The bracket
        // check runs for every event and accepts one with no bracket at all.
        if (hasGroupStage(tourney)) checkGroups(tourney, entrants);
        checkBracketEntries(tourney, entrants);

        playHalfTheGroups(tourney, random);
        checkStandings(tourney, resolved(tourney));

        const Resolved state = playOut(tourney, random);
        EXPECT_EQ(state.firstConflict, -1);
        EXPECT_FALSE(pairsAnEntrantWithItself(state));
        EXPECT_LE(tourney.games.size(), static_cast<std::size_t>(maxGames));
        checkStandings(tourney, state);
        checkFinished(tourney, state, entrants);

        // Resolving again changes nothing.
        const Tourney before = tourney;
        EXPECT_EQ(resolved(tourney), state);
        EXPECT_EQ(tourney, before);
    }
}

// Players (or in Duals whole teams) withdraw part-way; a withdrawal whose resolution would
// re-pair a bout that already has a result is taken back, as a refused commit would be.
TEST_P(TourneyPropertyTest, WithdrawalsPartWayStillEndTheEvent)
{
    const TourneyFormat format = GetParam();
    for (std::int32_t size = 2; size <= 40; size += 2) {
        SCOPED_TRACE(testing::Message() << "entrants " << size);
        std::mt19937 random(static_cast<std::uint32_t>(7000 + 100 * static_cast<int>(format) + size));
        Tourney tourney = randomEvent(format, size, random);
        const std::vector<std::int32_t> entrants = activeEntrants(tourney);
        ASSERT_TRUE(startTourney(tourney));
        // A quarter more of the bouts is played before each withdrawal.
        for (int quarter = 1; quarter <= 4; ++quarter) {
            // The limit is a running total in whole bouts: for 10 bouts the four steps go to 2, 5,
            // 7 and 10. The last withdrawal therefore comes when the event may already be decided.
            playOut(tourney, random, static_cast<std::int32_t>(tourney.bouts.size()) * quarter / 4);
            // Copied after the results are entered and before the withdrawal, so taking it back
            // keeps the games just played.
            const Tourney before = tourney;
            // The same entrant may be drawn twice. Setting the flag again changes nothing, so such
            // a quarter simply adds no withdrawal.
            const std::int32_t who = entrants[static_cast<std::size_t>(between(random, 0, size - 1))];
            if (format == TourneyFormat::Duals) {
                tourney.teams[static_cast<std::size_t>(who)].withdrawn = 1;
            } else {
                tourney.players[static_cast<std::size_t>(who)].withdrawn = 1;
            }
            // The whole tourney is restored and not just the flag, because resolving can also
            // change its bouts and games.
            if (resolved(tourney).firstConflict >= 0) tourney = before;
        }
        const Resolved state = playOut(tourney, random);
        EXPECT_EQ(state.firstConflict, -1);
        // The reset decides the event if it was played, otherwise the final does. Without a
        // knockout this is -1, and the checks on the champion below are skipped.
        const std::int32_t deciding = tourney.finalReset >= 0 && state.outcomes[static_cast<std::size_t>(tourney.finalReset)] != BoutOutcome::Void
                                          ? tourney.finalReset
                                          : tourney.final;
        const std::int32_t champion = championEntrant(tourney, state);
        if (deciding >= 0) {
            const bool decidingVoid = state.outcomes[static_cast<std::size_t>(deciding)] == BoutOutcome::Void;
            // Withdrawals can empty both sides of the deciding bout. The event then ends without a
            // champion, which is accepted as long as none is reported.
            if (decidingVoid) {
                EXPECT_EQ(champion, -1);
            } else {
                EXPECT_GE(champion, 0);
            }
        }
        const std::vector<Placement> placements = finalPlacements(tourney, state);
        std::set<std::int32_t> placed;
        // Which places are given depends on who withdrew, so only two rules are checked here:
        // nobody is placed twice, and a champion, if there is one, comes first.
        for (const Placement& placement : placements) EXPECT_TRUE(placed.insert(placement.entrant).second);
        if (champion >= 0) {
            EXPECT_EQ(placements.front(), (Placement{1, champion}));
        }
        const Tourney before = tourney;
        EXPECT_EQ(resolved(tourney), state);
        EXPECT_EQ(tourney, before);
    }
}

std::string formatName(const ::testing::TestParamInfo<TourneyFormat>& info)
{
    // GoogleTest builds the test name from this, so each label must be unique and made of letters,
    // digits and underscores only.
    return formatLabel(info.param);
}

// Runs both tests once for each entry of allFormats, so a format added there is covered without a
// change here.
INSTANTIATE_TEST_SUITE_P(EveryFormat, TourneyPropertyTest, ::testing::ValuesIn(allFormats), formatName);

} // namespace
