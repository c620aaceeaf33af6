// Resolution: entrants from sources, outcomes, the games it makes and re-pairs, and conflicts.
#include <gtest/gtest.h>

#include "tests/tournament/tourney_builders.h"
#include "tournament/tourney_placements.h"
#include "tournament/tourney_stages.h"

namespace {

// Uses EXPECT_TRUE because GoogleTest's ASSERT macros need a function returning void. A refused
// start is therefore recorded as a failure, but the tourney is still returned and the calling test
// runs on with it.
Tourney started(TourneyFormat format, std::int32_t players, std::int32_t teams = 0)
{
    Tourney tourney = makeRoster(format, players, teams);
    EXPECT_TRUE(startTourney(tourney));
    return tourney;
}

// Entrants are roster indices, so seed 1 appears as entrant 0. Three players fill a bracket of
// four, which leaves one bye for bout 0 and gives the third-place bout a loser that does not
// exist.
TEST(TourneyResolveTest, ByeGoesThroughWithoutAGameAndItsLoserIsABye)
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 3);
    tourney.thirdPlace = 1;
    ASSERT_TRUE(startTourney(tourney));
    // Bout 0: seed 1 against a bye; bout 1: seeds 2 and 3; bout 2 the final; bout 3 third place.
    Resolved state = resolved(tourney);
    EXPECT_EQ(state.pairs[0], (EntrantPair{0, entrantBye}));
    EXPECT_EQ(state.outcomes[0], BoutOutcome::SideA);
    EXPECT_TRUE(tourney.bouts[0].games.empty());
    // A side is filled as soon as its own source is decided: the final knows entrant 0 while bout
    // 1 is still open.
    EXPECT_EQ(state.pairs[2], (EntrantPair{0, entrantUnknown}));
    EXPECT_EQ(state.pairs[3], (EntrantPair{entrantBye, entrantUnknown}));
    // One bye is not enough to settle a bout. While the other side is unknown it could still turn
    // out to be a bye too, which would make the bout void, so the outcome stays Pending.
    EXPECT_EQ(state.outcomes[3], BoutOutcome::Pending);
    // Of the four bouts only bout 1 has two real entrants, so it alone receives a game, with side
    // A on white.
    ASSERT_EQ(tourney.games.size(), 1u);
    EXPECT_EQ(tourney.games[0].white, 1);
    EXPECT_EQ(tourney.games[0].black, 2);

    // Black is entrant 2, so 2 moves to the final and the loser, 1, meets the bye from bout 0. The
    // third-place bout is then won by side B without a game.
    setBoutResult(tourney, 1, TourneyResult::BlackWins);
    state = resolved(tourney);
    EXPECT_EQ(state.pairs[2], (EntrantPair{0, 2}));
    EXPECT_EQ(state.pairs[3], (EntrantPair{entrantBye, 1}));
    EXPECT_EQ(state.outcomes[3], BoutOutcome::SideB);
    EXPECT_TRUE(tourney.bouts[3].games.empty());
}

TEST(TourneyResolveTest, BoutOfTwoByesIsVoidAndPassesOnByes)
{
    Tourney tourney;
    tourney.started = 1;
    // A seed source with seed -1 is a bye. The bouts are added by hand to get two byes in one
    // bout, so the started flag is set by hand as well.
    addBout(tourney, BoutStage::Bracket, 0, -1, sourceSeed, -1, sourceSeed, -1);
    addBout(tourney, BoutStage::Bracket, 1, -1, winnerSource(0), -1, loserSource(0), -1);
    // A void bout has neither winner nor loser, so both kinds of source yield a bye. One call
    // carries this through bout 1, which becomes void in turn.
    const Resolved state = resolved(tourney);
    EXPECT_EQ(state.outcomes[0], BoutOutcome::Void);
    EXPECT_EQ(state.pairs[1], (EntrantPair{entrantBye, entrantBye}));
    EXPECT_EQ(state.outcomes[1], BoutOutcome::Void);
}

TEST(TourneyResolveTest, DrawDecidesAGroupBoutButNotAKnockoutBout)
{
    Tourney knockout = started(TourneyFormat::Knockout, 2);
    // Starting lays out bouts but no games; resolving makes them. This call has to come first so
    // that setBoutResult has a game to write to.
    resolved(knockout);
    setBoutResult(knockout, 0, TourneyResult::Draw);
    // A drawn knockout game leaves nobody to send on, so the bout stays open and there is no
    // champion (-1). In a group the same draw is a final outcome, because the bout only has to
    // yield points.
    EXPECT_EQ(resolved(knockout).outcomes[0], BoutOutcome::Pending);
    EXPECT_EQ(championEntrant(knockout, resolved(knockout)), -1);

    Tourney gauntlet = started(TourneyFormat::Gauntlet, 2);
    resolved(gauntlet);
    setBoutResult(gauntlet, 0, TourneyResult::Draw);
    EXPECT_EQ(resolved(gauntlet).outcomes[0], BoutOutcome::Drawn);
}

TEST(TourneyResolveTest, GroupPlaceWaitsForTheWholeGroupAndBeyondItsSizeIsABye)
{
    // Group 0 of three players, then bouts fed by its winner, its third and its fourth place.
    Tourney tourney = makeRoster(TourneyFormat::Gauntlet, 3);
    tourney.started = 1;
    addBout(tourney, BoutStage::Group, 0, 0, sourceSeed, 0, sourceSeed, 1);
    addBout(tourney, BoutStage::Group, 1, 0, sourceSeed, 2, sourceSeed, 0);
    addBout(tourney, BoutStage::Group, 2, 0, sourceSeed, 1, sourceSeed, 2);
    // Places count from 0, so place 3 is the fourth place of a group of three. The second bracket
    // bout also draws on group 1, which has no bouts.
    addBout(tourney, BoutStage::Bracket, 0, -1, groupPlaceSource(0, 0), -1, groupPlaceSource(0, 3), -1);
    addBout(tourney, BoutStage::Bracket, 0, -1, groupPlaceSource(0, 2), -1, groupPlaceSource(1, 0), -1);
    Resolved state = resolved(tourney);
    setBoutResult(tourney, 0, TourneyResult::BlackWins);
    setBoutResult(tourney, 1, TourneyResult::BlackWins);
    state = resolved(tourney);
    // Two of the three group bouts are decided here, and the group still counts as open. Even the
    // fourth place is unknown rather than a bye at this point: no place is given out before the
    // group is complete.
    EXPECT_FALSE(state.completedGroups[0]);
    EXPECT_EQ(state.pairs[3], (EntrantPair{entrantUnknown, entrantUnknown}));

    // Player 1 beat 0 in bout 0, player 0 beat 2 in bout 1, and now 1 beats 2. That makes two
    // wins, one and none, hence the ranking 1, 0, 2.
    setBoutResult(tourney, 2, TourneyResult::WhiteWins);
    state = resolved(tourney);
    EXPECT_TRUE(state.completedGroups[0]);
    EXPECT_EQ(state.groupRankings[0], (std::vector<std::int32_t>{1, 0, 2}));
    EXPECT_EQ(state.pairs[3], (EntrantPair{1, entrantBye}));
    EXPECT_EQ(state.outcomes[3], BoutOutcome::SideA);
    // A group that does not exist never completes.
    EXPECT_EQ(state.pairs[4], (EntrantPair{2, entrantUnknown}));
}

TEST(TourneyResolveTest, GrandFinalResetIsPlayedOnlyWhenTheLowerSideWins)
{
    for (const bool upperSideWins : {true, false}) {
        SCOPED_TRACE(upperSideWins ? "upper side wins" : "lower side wins");
        // With two players the bouts are 0, the upper final, 1, the grand final, and 2, the reset.
        // There is no lower bracket, so the loser of bout 0 goes straight to side B of the grand
        // final.
        Tourney tourney = started(TourneyFormat::BloodRounds, 2);
        resolved(tourney);
        setBoutResult(tourney, 0, TourneyResult::WhiteWins); // player 0 wins the upper final
        Resolved state = resolved(tourney);
        EXPECT_EQ(state.pairs[1], (EntrantPair{0, 1}));
        // The reset's entrants stay unknown until the grand final is decided, even though both
        // players are already certain to be the only ones left.
        EXPECT_EQ(state.pairs[2], (EntrantPair{entrantUnknown, entrantUnknown}));
        setBoutResult(tourney, 1, upperSideWins ? TourneyResult::WhiteWins : TourneyResult::BlackWins);
        state = resolved(tourney);
        if (upperSideWins) {
            // Void is how an unneeded reset ends: it gets no game, and the champion comes from the
            // grand final. Each placement pairs a place with an entrant, so {1, 0} reads as first
            // place for entrant 0.
            EXPECT_EQ(state.outcomes[2], BoutOutcome::Void);
            EXPECT_TRUE(tourney.bouts[2].games.empty());
            EXPECT_EQ(championEntrant(tourney, state), 0);
            EXPECT_EQ(finalPlacements(tourney, state), (std::vector<Placement>{{1, 0}, {2, 1}}));
            continue;
        }
        // The reset keeps the sides of the grand final: entrant 0 is still side A although 1 has
        // just won. BlackWins below is therefore a second win for entrant 1.
        EXPECT_EQ(state.pairs[2], (EntrantPair{0, 1}));
        EXPECT_EQ(state.outcomes[2], BoutOutcome::Pending);
        // A decided grand final does not yet name a champion while the reset is pending.
        EXPECT_EQ(championEntrant(tourney, state), -1);
        setBoutResult(tourney, 2, TourneyResult::BlackWins);
        state = resolved(tourney);
        EXPECT_EQ(championEntrant(tourney, state), 1);
        EXPECT_EQ(finalPlacements(tourney, state), (std::vector<Placement>{{1, 1}, {2, 0}}));
    }
}

// Knockout of four: bouts 0 (seeds 1 and 4) and 1 (seeds 2 and 3), then the final, bout 2.
class CorrectionTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this tourney starts afresh every
    // time and changes in one test do not reach the next.
    Tourney tourney = started(TourneyFormat::Knockout, 4);
    void SetUp() override
    {
        // The order matters. The first resolve makes games 0 and 1, the results then decide both
        // bouts, and the second resolve pairs the final as 0 against 1 in game 2. The assertion
        // pins that index, because the tests below address the game as games[2].
        resolved(tourney);
        setBoutResult(tourney, 0, TourneyResult::WhiteWins);
        setBoutResult(tourney, 1, TourneyResult::WhiteWins);
        resolved(tourney);
        ASSERT_EQ(tourney.bouts[2].games, (std::vector<std::int32_t>{2}));
    }
};

TEST_F(CorrectionTest, LaterBoutWithoutResultGetsFreshGamesAndKeepsTheOldOnesDetached)
{
    // Turning bout 0 round makes entrant 3 the finalist in place of 0. Game 2 has no result and is
    // not live, so the final may be paired again without a conflict.
    setBoutResult(tourney, 0, TourneyResult::BlackWins);
    const Resolved state = resolved(tourney);
    EXPECT_EQ(state.firstConflict, -1);
    EXPECT_EQ(state.pairs[2], (EntrantPair{3, 1}));
    ASSERT_EQ(tourney.games.size(), 4u);
    // The old game stays in the list with bout -1 and its old players, and the new one is appended
    // as game 3. Games are referred to by index, so erasing one would shift the indices held by
    // other bouts.
    EXPECT_EQ(tourney.games[2].bout, -1);
    EXPECT_EQ(tourney.games[2].white, 0);
    EXPECT_EQ(tourney.bouts[2].games, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(tourney.games[3].white, 3);
    EXPECT_EQ(tourney.games[3].black, 1);
    EXPECT_EQ(tourney.bouts[2].entrantA, 3);

    // Clearing the result takes the final's games away until its entrants are known again.
    setBoutResult(tourney, 0, TourneyResult::None);
    EXPECT_EQ(resolved(tourney).pairs[2], (EntrantPair{entrantUnknown, 1}));
    EXPECT_TRUE(tourney.bouts[2].games.empty());
    EXPECT_EQ(tourney.bouts[2].entrantA, entrantUnknown);
    // Game 3 is detached like game 2 before it, so the list keeps its four entries even though the
    // final now has no game.
    EXPECT_EQ(tourney.games.size(), 4u);
}

TEST_F(CorrectionTest, LaterBoutWithAResultOrALiveGameIsAConflict)
{
    for (const char* blocker : {"result", "live"}) {
        SCOPED_TRACE(blocker);
        // Each blocker works on its own copy, so the result set in the first round cannot hide
        // whether a live mark alone is enough in the second.
        Tourney copy = tourney;
        // This reference points into the games vector. It is used only before resolving, which can
        // append games and move the vector's storage.
        TourneyGame& final = copy.games[2];
        if (blocker == std::string("result")) {
            final.result = TourneyResult::WhiteWins;
        } else {
            final.live = 1;
        }
        setBoutResult(copy, 0, TourneyResult::BlackWins);
        const Resolved state = resolved(copy);
        // The conflict is reported as the index of the later bout, here the final. That bout keeps
        // its old game and old entrant 0, and no game is added, so nothing already played or in
        // play is lost.
        EXPECT_EQ(state.firstConflict, 2);
        EXPECT_EQ(copy.bouts[2].games, (std::vector<std::int32_t>{2}));
        EXPECT_EQ(copy.bouts[2].entrantA, 0);
        EXPECT_EQ(copy.games.size(), 3u);
    }
}

// Two teams of four; boards 0 and 2 have team 0 (side A) on white, boards 1 and 3 on black.
class TeamMatchTest : public ::testing::Test {
protected:
    Tourney tourney = makeRoster(TourneyFormat::Duals, 8, 2);
    void SetUp() override
    {
        ASSERT_TRUE(startTourney(tourney));
        resolved(tourney);
        ASSERT_EQ(tourney.bouts[0].games.size(), 4u);
    }
    // Results per board from side A's view: 'W' A wins, 'L' B wins, 'D' a draw, '-' none.
    void enter(const char* boards)
    {
        // All four boards are written each time, with '-' storing None, so results from an earlier
        // call do not linger. On board 1 side A has black, so 'W' there becomes BlackWins.
        for (std::size_t k = 0; k < 4; ++k) {
            const bool aIsWhite = k % 2 == 0;
            TourneyResult r = TourneyResult::None;
            if (boards[k] == 'D') r = TourneyResult::Draw;
            if (boards[k] == 'W') r = aIsWhite ? TourneyResult::WhiteWins : TourneyResult::BlackWins;
            if (boards[k] == 'L') r = aIsWhite ? TourneyResult::BlackWins : TourneyResult::WhiteWins;
            setBoutResult(tourney, 0, r, k);
        }
    }
};

TEST_F(TeamMatchTest, GamesAlternateColoursDownTheBoards)
{
    // Team 0 holds players 0, 2, 4, 6; team 1 players 1, 3, 5, 7.
    const std::int32_t whites[] = {0, 3, 4, 7};
    for (std::size_t k = 0; k < 4; ++k) {
        const TourneyGame& game = tourney.games[static_cast<std::size_t>(boutGame(tourney, 0, k))];
        EXPECT_EQ(game.board, static_cast<std::int32_t>(k));
        EXPECT_EQ(game.white, whites[k]);
        // The swapped flag marks the boards where side B has white. Board 1, for example, seats
        // player 3 of team 1 on white against player 2 of team 0.
        EXPECT_EQ(game.swapped, k % 2);
    }
}

TEST_F(TeamMatchTest, OutcomeByBoardPointsThenTheTopDecisiveBoard)
{
    // Here decision -1 means that none has been made, and 1 names side B.
    struct Case {
        const char* boards;
        TiedDualRule rule;
        std::int32_t decision;
        BoutOutcome expected;
    };
    const Case cases[] = {
        {"WDWL", TiedDualRule::TopBoardDecides, -1, BoutOutcome::SideA},     // 2.5 - 1.5
        {"LDLD", TiedDualRule::TopBoardDecides, -1, BoutOutcome::SideB},
        {"WD-L", TiedDualRule::TopBoardDecides, -1, BoutOutcome::Pending},   // a board still open
        {"DWLD", TiedDualRule::TopBoardDecides, -1, BoutOutcome::SideA},     // 2 - 2: board 1 decides
        {"DLWD", TiedDualRule::TopBoardDecides, -1, BoutOutcome::SideB},
        {"DDDD", TiedDualRule::TopBoardDecides, -1, BoutOutcome::Pending},   // waits for a decision
        {"DDDD", TiedDualRule::TopBoardDecides, 1, BoutOutcome::SideB},
        {"DWLD", TiedDualRule::OrganizerDecides, -1, BoutOutcome::Pending},
        {"DWLD", TiedDualRule::OrganizerDecides, 1, BoutOutcome::SideB},
        {"WWLD", TiedDualRule::OrganizerDecides, 1, BoutOutcome::SideA},     // a decision counts only in a tie
    };
    // The cases share one tourney, so rule, decision and all board results are set again for each
    // of them before resolving.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boards);
        tourney.tiedDualRule = c.rule;
        tourney.bouts[0].decision = c.decision;
        enter(c.boards);
        // For DWLD side A scores 0.5 + 1 + 0 + 0.5 = 2 of 4. Board 0 is drawn, so board 1 is the
        // first decisive one and gives the match to A. Under OrganizerDecides the same boards wait
        // for the decision.
        EXPECT_EQ(resolved(tourney).outcomes[0], c.expected);
    }
}

TEST_F(TeamMatchTest, WithdrawnTeamLosesWhateverItsGamesSay)
{
    // Side A wins 4 - 0 on the boards, yet its withdrawal hands the match to B. With both teams
    // out there is nobody to advance, so the bout becomes void.
    enter("WWWW");
    tourney.teams[0].withdrawn = 1;
    EXPECT_EQ(resolved(tourney).outcomes[0], BoutOutcome::SideB);
    tourney.teams[1].withdrawn = 1;
    EXPECT_EQ(resolved(tourney).outcomes[0], BoutOutcome::Void);
}

TEST(TourneyResolveTest, TeamMatchSeatsOnlyPresentMembersAndLeavesMissingSeatsEmpty)
{
    // Team 0 fields three players, team 1 one: board 1 and 2 have an empty seat, board 3 none at all.
    Tourney tourney = makeRoster(TourneyFormat::Duals, 8, 2);
    // Absence and withdrawal both keep a player off the boards. Team 0 is left with 0, 4 and 6,
    // who close up in roster order, and team 1 with player 1 only.
    tourney.players[2].present = 0;
    tourney.players[3].withdrawn = 1;
    tourney.players[5].present = 0;
    tourney.players[7].withdrawn = 1;
    ASSERT_TRUE(startTourney(tourney));
    const Resolved state = resolved(tourney);
    const std::vector<std::int32_t>& games = tourney.bouts[0].games;
    ASSERT_EQ(games.size(), 3u);
    // White is listed first and -1 is an empty seat. Colours still alternate by board, so player 4
    // has black on board 1 with nobody on white.
    const std::int32_t seats[][2] = {{0, 1}, {-1, 4}, {6, -1}};
    for (std::size_t k = 0; k < 3; ++k) {
        const TourneyGame& game = tourney.games[static_cast<std::size_t>(games[k])];
        EXPECT_EQ(game.board, static_cast<std::int32_t>(k));
        EXPECT_EQ(game.white, seats[k][0]);
        EXPECT_EQ(game.black, seats[k][1]);
    }
    // The forfeit is derived from the empty white seat; no result was entered for this game.
    EXPECT_EQ(effectiveResult(tourney, games[1]), TourneyResult::BlackWinsByForfeit);
    // Side A already has 2 of the 3 possible points from forfeits, but the match stays open until
    // board 0 has a result as well.
    EXPECT_EQ(state.outcomes[0], BoutOutcome::Pending);
    setBoutResult(tourney, 0, TourneyResult::Draw);
    EXPECT_EQ(resolved(tourney).outcomes[0], BoutOutcome::SideA); // 2.5 - 0.5
}

TEST(TourneyResolveTest, NoGamesBeyondTheLimitAndATeamMatchIsMadeWholeOrNotAtAll)
{
    for (const TourneyFormat format : {TourneyFormat::Knockout, TourneyFormat::Duals}) {
        SCOPED_TRACE(static_cast<int>(format));
        Tourney tourney = makeRoster(format, 8, format == TourneyFormat::Duals ? 2 : 0);
        ASSERT_TRUE(startTourney(tourney));
        // Detached games from earlier pairings fill the list up to three short of the limit.
        tourney.games.resize(static_cast<std::size_t>(maxGames - 3));
        const Resolved state = resolved(tourney);
        // There is room for three games. The knockout has four first-round bouts of one game each,
        // so three are made. The team match needs four games at once and gets none, since a part
        // of them would give a wrong score.
        const std::size_t made = format == TourneyFormat::Duals ? 0u : 3u;
        EXPECT_EQ(tourney.games.size(), static_cast<std::size_t>(maxGames - 3) + made);
        EXPECT_EQ(state.outcomes[0], BoutOutcome::Pending);
        // With the list full, resolving again yields the same state and does not try to squeeze in
        // more.
        EXPECT_EQ(resolved(tourney), state);
    }
}

TEST(TourneyResolveTest, ResolvingAgainChangesNothing)
{
    Tourney tourney = makeRoster(TourneyFormat::BloodRounds, 6);
    ASSERT_TRUE(startTourney(tourney));
    std::mt19937 random(5);
    const Resolved state = playOut(tourney, random);
    // The copy is compared in full, so a second resolve may neither detach nor append a game, nor
    // touch the entrants stored in the bouts.
    const Tourney before = tourney;
    EXPECT_EQ(resolved(tourney), state);
    EXPECT_EQ(tourney, before);
    tourney.revision = 9;
    Resolved fresh;
    // The revision is both returned and stored in the resolved state, which ties that state to the
    // tourney it was computed from.
    EXPECT_EQ(resolve(tourney, fresh), 9u);
    EXPECT_EQ(fresh.revision, 9);
}

} // namespace
