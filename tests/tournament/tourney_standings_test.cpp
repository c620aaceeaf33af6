// Group standings with their tie-breaks, the champion and the final places.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/tournament/tourney_builders.h"
#include "tournament/tourney_placements.h"
#include "tournament/tourney_standings.h"
#include "tournament/tourney_state.h"

namespace {

// One group of n players with every result given from the lower index's view: 'W' it wins,
// 'L' it loses, 'D' a draw, '-' no result. results[i][j] for i < j.
Tourney groupWithResults(std::int32_t n, const std::vector<std::string>& results)
{
    Tourney tourney = makeRoster(TourneyFormat::Gauntlet, n);
    EXPECT_TRUE(startTourney(tourney));
    resolved(tourney);
    for (std::size_t b = 0; b < tourney.bouts.size(); ++b) {
        const Bout& bout = tourney.bouts[b];
        const bool lowerIsWhite = bout.seedA < bout.seedB;
        const char r = results[static_cast<std::size_t>(std::min(bout.seedA, bout.seedB))]
                              [static_cast<std::size_t>(std::max(bout.seedA, bout.seedB))];
        TourneyResult result = TourneyResult::None;
        if (r == 'D') result = TourneyResult::Draw;
        if (r == 'W') result = lowerIsWhite ? TourneyResult::WhiteWins : TourneyResult::BlackWins;
        if (r == 'L') result = lowerIsWhite ? TourneyResult::BlackWins : TourneyResult::WhiteWins;
        setBoutResult(tourney, static_cast<std::int32_t>(b), result);
    }
    return tourney;
}

std::vector<std::int32_t> order(const std::vector<StandingsRow>& rows)
{
    std::vector<std::int32_t> entrants;
    for (const StandingsRow& row : rows) entrants.push_back(row.entrant);
    return entrants;
}

// Players 0, 1 and 2 end level on 2 points behind player 3. Among the three, player 0 beat
// both others and 1 and 2 drew, so head-to-head puts 0 first and leaves 1 and 2 level for
// Sonneborn-Berger (1: 4.25, 2: 3.75; player 0 has 4).
const std::vector<std::string> threeLevel = {
    " WWLL",
    "  DWD",
    "   DW",
    "    W",
};

TEST(TourneyStandingsTest, TieBreakOrdersDecideBetweenPlayersLevelOnPoints)
{
    const std::pair<std::int32_t, std::vector<std::int32_t>> cases[] = {
        {0, {3, 0, 1, 2, 4}}, // head-to-head, then Sonneborn-Berger
        {1, {3, 1, 0, 2, 4}}, // Sonneborn-Berger first
        {2, {3, 0, 1, 2, 4}}, // wins first: player 0 has two, the others one
    };
    for (const auto& [tieBreakOrder, expected] : cases) {
        SCOPED_TRACE(tieBreakOrder);
        Tourney tourney = groupWithResults(5, threeLevel);
        tourney.tieBreakOrder = tieBreakOrder;
        const Resolved state = resolved(tourney);
        const std::vector<StandingsRow> rows = poolRows(tourney, state, 0);
        EXPECT_EQ(order(rows), expected);
        EXPECT_EQ(state.groupRankings[0], expected);
    }
}

TEST(TourneyStandingsTest, RowsCountDecidedBoutsWithDrawsApart)
{
    Tourney tourney = groupWithResults(5, threeLevel);
    const std::vector<StandingsRow> rows = poolRows(tourney, resolved(tourney), 0);
    const StandingsRow& player1 = rows[2];
    ASSERT_EQ(player1.entrant, 1);
    EXPECT_EQ(player1.points, 2.0F);
    EXPECT_EQ(player1.wins, 1);
    EXPECT_EQ(player1.draws, 2);
    EXPECT_EQ(player1.losses, 1);
    EXPECT_EQ(player1.games, 4);
    EXPECT_EQ(player1.sonnebornBerger, 4.25F);
    EXPECT_EQ(rows[3].sonnebornBerger, 3.75F);
}

TEST(TourneyStandingsTest, LevelOnEveryCriterionGoesToTheLowerRosterIndex)
{
    // Player 0 loses everything; 1, 2 and 3 beat each other in a ring.
    Tourney tourney = groupWithResults(4, {" LLL", "  WL", "   W"});
    const Resolved state = resolved(tourney);
    EXPECT_EQ(order(poolRows(tourney, state, 0)), (std::vector<std::int32_t>{1, 2, 3, 0}));
}

TEST(TourneyStandingsTest, OpenGamesCountNothingAndKeepTheGroupIncomplete)
{
    Tourney tourney = groupWithResults(3, {" W-", "  D"});
    const Resolved state = resolved(tourney);
    EXPECT_FALSE(state.completedGroups[0]);
    const std::vector<StandingsRow> rows = poolRows(tourney, state, 0);
    EXPECT_EQ(order(rows), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(rows[0].games, 1);
    EXPECT_EQ(rows[2].points, 0.5F);
}

TEST(TourneyStandingsTest, ScoringTableSetsWinAndDrawPoints)
{
    const std::tuple<std::int32_t, float, float> cases[] = {{0, 1.0F, 0.5F}, {1, 3.0F, 1.0F}, {2, 2.0F, 1.0F}};
    for (const auto& [scoring, win, draw] : cases) {
        SCOPED_TRACE(scoring);
        Tourney tourney = groupWithResults(3, {" WD", "  -"});
        tourney.scoring = scoring;
        const std::vector<StandingsRow> rows = poolRows(tourney, resolved(tourney), 0);
        EXPECT_EQ(rows[0].entrant, 0);
        EXPECT_EQ(rows[0].points, win + draw);
        EXPECT_EQ(rows[1].points, draw);
    }
}

TEST(TourneyStandingsTest, ForfeitWinScoresPointsButNoSonnebornBerger)
{
    // Player 2 withdraws before playing: 0 and 1 win their games against 2 by forfeit.
    Tourney tourney = groupWithResults(3, {" W-", "  -"});
    tourney.players[2].withdrawn = 1;
    const Resolved state = resolved(tourney);
    EXPECT_TRUE(state.completedGroups[0]);
    const std::vector<StandingsRow> rows = poolRows(tourney, state, 0);
    ASSERT_EQ(order(rows), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(rows[0].points, 2.0F);
    EXPECT_EQ(rows[1].points, 1.0F);
    EXPECT_EQ(rows[0].sonnebornBerger, 1.0F); // beat player 1 (1 point); the forfeit adds nothing
    EXPECT_EQ(rows[1].sonnebornBerger, 0.0F);
    EXPECT_EQ(rows[2].losses, 2);
}

TEST(TourneyStandingsTest, TeamsLevelOnMatchPointsRankByBoardPoints)
{
    // Three teams of two in a ring: 0 beats 1 2-0, 1 beats 2 1.5-0.5, 2 beats 0 1.5-0.5. All
    // have 2 match points and 2 head-to-head points; board points give 2.5, 2 and 1.5.
    Tourney tourney = makeRoster(TourneyFormat::Duals, 6, 3);
    tourney.teamSize = 2;
    ASSERT_TRUE(startTourney(tourney));
    resolved(tourney);
    // Boards won by the lower-numbered team: 'W' won, 'L' lost, 'D' drawn.
    const std::map<std::pair<std::int32_t, std::int32_t>, std::string> matches = {
        {{0, 1}, "WW"}, {{1, 2}, "WD"}, {{0, 2}, "LD"}};
    for (std::size_t b = 0; b < tourney.bouts.size(); ++b) {
        const Bout& bout = tourney.bouts[b];
        const std::string& boards = matches.at({std::min(bout.seedA, bout.seedB), std::max(bout.seedA, bout.seedB)});
        for (std::size_t k = 0; k < 2; ++k) {
            // Board 0 has side A on white, board 1 side B; so the lower team is white when
            // it is side A on board 0 or side B on board 1.
            const bool lowerIsWhite = (bout.seedA < bout.seedB) == (k == 0);
            TourneyResult r = TourneyResult::Draw;
            if (boards[k] != 'D') r = (boards[k] == 'W') == lowerIsWhite ? TourneyResult::WhiteWins : TourneyResult::BlackWins;
            setBoutResult(tourney, static_cast<std::int32_t>(b), r, k);
        }
    }
    const Resolved state = resolved(tourney);
    const std::vector<StandingsRow> rows = poolRows(tourney, state, 0);
    ASSERT_EQ(order(rows), (std::vector<std::int32_t>{0, 2, 1}));
    const float boardPoints[] = {2.5F, 2.0F, 1.5F};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].points, 2.0F);
        EXPECT_EQ(rows[i].boardPoints, boardPoints[i]);
        EXPECT_EQ(rows[i].wins, 1);
        EXPECT_EQ(rows[i].losses, 1);
    }
}

TEST(TourneyStandingsTest, PlacesByFormat)
{
    struct Case {
        const char* name;
        TourneyFormat format;
        std::int32_t players;
        bool thirdPlace;
        std::vector<std::int32_t> places;
    };
    const Case cases[] = {
        {"knockout of 2", TourneyFormat::Knockout, 2, true, {1, 2}},
        {"knockout of 3: one semifinal loser, the other a bye", TourneyFormat::Knockout, 3, false, {1, 2, 3}},
        {"knockout of 8: semifinal losers share third", TourneyFormat::Knockout, 8, false, {1, 2, 3, 3}},
        {"knockout of 8 with a third-place match", TourneyFormat::Knockout, 8, true, {1, 2, 3, 4}},
        {"knockout of 3 with a third-place match against a bye", TourneyFormat::Knockout, 3, true, {1, 2, 3}},
        {"Blood Rounds of 2", TourneyFormat::BloodRounds, 2, false, {1, 2}},
        {"Blood Rounds of 8", TourneyFormat::BloodRounds, 8, true, {1, 2, 3}},
        {"Gauntlet of 10 ranks eight", TourneyFormat::Gauntlet, 10, false, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"Gauntlet of 3", TourneyFormat::Gauntlet, 3, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tourney tourney = makeRoster(c.format, c.players);
        tourney.thirdPlace = c.thirdPlace;
        ASSERT_TRUE(startTourney(tourney));
        std::mt19937 random(11);
        const Resolved state = playOut(tourney, random);
        const std::int32_t champion = championEntrant(tourney, state);
        const std::vector<Placement> placements = finalPlacements(tourney, state);
        std::vector<std::int32_t> places;
        std::set<std::int32_t> placed;
        for (const Placement& p : placements) {
            places.push_back(p.place);
            EXPECT_TRUE(placed.insert(p.entrant).second) << p.entrant;
            EXPECT_GE(p.entrant, 0);
        }
        EXPECT_EQ(places, c.places);
        ASSERT_FALSE(placements.empty());
        EXPECT_EQ(placements[0].entrant, champion);
        if (c.format == TourneyFormat::Gauntlet) {
            EXPECT_EQ(placements[1].entrant, state.groupRankings[0][1]);
        }
    }
}

TEST(TourneyStandingsTest, NoChampionUntilTheEventIsDecided)
{
    Tourney notStarted = makeRoster(TourneyFormat::Knockout, 4);
    EXPECT_EQ(championEntrant(notStarted, resolved(notStarted)), -1);

    // Several groups without a knockout after them have no single winner.
    Tourney groups = makeRoster(TourneyFormat::Gauntlet, 8);
    groups.groups = 2;
    ASSERT_TRUE(startTourney(groups));
    std::mt19937 random(3);
    const Resolved state = playOut(groups, random);
    EXPECT_TRUE(state.completedGroups[0] && state.completedGroups[1]);
    EXPECT_EQ(championEntrant(groups, state), -1);
    EXPECT_TRUE(finalPlacements(groups, state).empty());
}

// Both finalists withdraw before the final is played: the final is void, and a void final
// has no winner to crown. (A withdrawn team loses even the matches it won, so the team final
// is the only match of two teams.)
TEST(TourneyStandingsTest, VoidFinalCrownsNoOne)
{
    for (const TourneyFormat format : {TourneyFormat::Knockout, TourneyFormat::BloodRounds, TourneyFormat::Duals}) {
        SCOPED_TRACE(static_cast<int>(format));
        const bool teams = format == TourneyFormat::Duals;
        Tourney tourney = makeRoster(format, 4, teams ? 2 : 0);
        ASSERT_TRUE(startTourney(tourney));
        ASSERT_GE(tourney.final, 0);
        std::mt19937 random(1);
        Resolved state = playOut(tourney, random, tourney.final);
        const auto [a, b] = state.pairs[static_cast<std::size_t>(tourney.final)];
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        if (teams) {
            tourney.teams[static_cast<std::size_t>(a)].withdrawn = 1;
            tourney.teams[static_cast<std::size_t>(b)].withdrawn = 1;
        } else {
            tourney.players[static_cast<std::size_t>(a)].withdrawn = 1;
            tourney.players[static_cast<std::size_t>(b)].withdrawn = 1;
        }
        state = resolved(tourney);
        EXPECT_EQ(state.outcomes[static_cast<std::size_t>(tourney.final)], BoutOutcome::Void);
        EXPECT_EQ(championEntrant(tourney, state), -1);
        EXPECT_TRUE(finalPlacements(tourney, state).empty());
    }
}

TEST(TourneyStandingsTest, GlobalQueriesResolveTheCurrentTournamentFirst)
{
    currentTourney = makeRoster(TourneyFormat::Knockout, 2);
    ASSERT_TRUE(startTourney(currentTourney));
    currentResolved = Resolved{};
    EXPECT_EQ(championEntrant(), -1);
    EXPECT_EQ(currentResolved.revision, currentTourney.revision);
    setBoutResult(currentTourney, 0, TourneyResult::BlackWins);
    currentTourney.revision += 1;
    EXPECT_EQ(championEntrant(), 1);
    EXPECT_EQ(finalPlacements(), (std::vector<Placement>{{1, 1}, {2, 0}}));
    currentTourney = Tourney{};
    currentResolved = Resolved{};
}

} // namespace
