// The tournament record's defaults and the results that absences give.
#include <gtest/gtest.h>

#include "tests/tournament/tourney_builders.h"
#include "tournament/tourney_model.h"

namespace {

TEST(TourneyModelTest, DefaultHoldsTheSettingsOfANewEvent)
{
    const Tourney tourney;
    EXPECT_EQ(tourney.format, TourneyFormat::Knockout);
    EXPECT_EQ(tourney.groups, 1);
    EXPECT_EQ(tourney.teamSize, 4);
    EXPECT_EQ(tourney.boards, 0);
    EXPECT_EQ(tourney.linkGames, 1);
    EXPECT_EQ(tourney.timeControl, 11);
    EXPECT_EQ(tourney.final, -1);
    EXPECT_EQ(tourney.finalReset, -1);
    EXPECT_EQ(tourney.thirdPlaceBout, -1);
    EXPECT_EQ(tourney.lowerFinal, -1);
    EXPECT_EQ(tourney.revision, 0u);
    EXPECT_FALSE(tourney.started);
    EXPECT_EQ(groupCount(tourney), 0);
    const TourneyPlayer player;
    EXPECT_TRUE(player.present);
    EXPECT_EQ(player.team, -1);
}

// One game between players 0 (white) and 1 (black) of a knockout.
Tourney oneGame(TourneyResult stored)
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 2);
    tourney.bouts.push_back(Bout{.stage = BoutStage::Bracket, .seedA = 0, .seedB = 1, .entrantA = 0, .entrantB = 1, .games = {0}});
    tourney.games.push_back(TourneyGame{.bout = 0, .white = 0, .black = 1, .result = stored});
    return tourney;
}

TEST(TourneyModelTest, EffectiveResultTurnsAbsencesIntoForfeitsOnlyWhileNoResultIsStored)
{
    struct Case {
        const char* name;
        int emptySeat; // -1 none, 0 white, 1 black, 2 both
        bool whiteWithdrawn;
        bool blackWithdrawn;
        TourneyResult stored;
        TourneyResult expected;
    };
    const Case cases[] = {
        {"both present, no result", -1, false, false, TourneyResult::None, TourneyResult::None},
        {"empty black seat", 1, false, false, TourneyResult::None, TourneyResult::WhiteWinsByForfeit},
        {"empty white seat", 0, false, false, TourneyResult::None, TourneyResult::BlackWinsByForfeit},
        {"both seats empty", 2, false, false, TourneyResult::None, TourneyResult::DoubleForfeit},
        {"white withdrawn", -1, true, false, TourneyResult::None, TourneyResult::BlackWinsByForfeit},
        {"both withdrawn", -1, true, true, TourneyResult::None, TourneyResult::DoubleForfeit},
        {"result before the withdrawal stands", -1, true, false, TourneyResult::WhiteWins, TourneyResult::WhiteWins},
        {"a draw stands", -1, false, true, TourneyResult::Draw, TourneyResult::Draw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tourney tourney = oneGame(c.stored);
        TourneyGame& game = tourney.games[0];
        if (c.emptySeat == 0 || c.emptySeat == 2) game.white = -1;
        if (c.emptySeat == 1 || c.emptySeat == 2) game.black = -1;
        tourney.players[0].withdrawn = c.whiteWithdrawn;
        tourney.players[1].withdrawn = c.blackWithdrawn;
        EXPECT_EQ(effectiveResult(tourney, 0), c.expected);
    }
}

TEST(TourneyModelTest, WithdrawnTeamForfeitsItsUnplayedBoardsByColour)
{
    // Teams 0 and 1 with two players each; board 0 has team 0 on white, board 1 has it on black.
    Tourney tourney = makeRoster(TourneyFormat::Duals, 4, 2);
    tourney.bouts.push_back(Bout{.stage = BoutStage::Bracket, .seedA = 0, .seedB = 1, .entrantA = 0, .entrantB = 1, .games = {0, 1, 2}});
    tourney.games.push_back(TourneyGame{.bout = 0, .board = 0, .white = 0, .black = 1});
    tourney.games.push_back(TourneyGame{.bout = 0, .board = 1, .white = 3, .black = 2, .swapped = 1});
    tourney.games.push_back(TourneyGame{.bout = 0, .board = 2, .white = 0, .black = 1, .result = TourneyResult::BlackWins});
    tourney.teams[0].withdrawn = 1;
    EXPECT_EQ(effectiveResult(tourney, 0), TourneyResult::BlackWinsByForfeit);
    EXPECT_EQ(effectiveResult(tourney, 1), TourneyResult::WhiteWinsByForfeit);
    EXPECT_EQ(effectiveResult(tourney, 2), TourneyResult::BlackWins);
    tourney.teams[1].withdrawn = 1;
    EXPECT_EQ(effectiveResult(tourney, 0), TourneyResult::DoubleForfeit);
}

TEST(TourneyModelTest, BoardPointsByResultAndColour)
{
    struct Case {
        TourneyResult result;
        float white;
        float black;
    };
    const Case cases[] = {
        {TourneyResult::None, 0, 0},          {TourneyResult::WhiteWins, 1, 0},
        {TourneyResult::Draw, 0.5F, 0.5F},    {TourneyResult::BlackWins, 0, 1},
        {TourneyResult::WhiteWinsByForfeit, 1, 0}, {TourneyResult::BlackWinsByForfeit, 0, 1},
        {TourneyResult::DoubleForfeit, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        EXPECT_EQ(boardPoints(c.result, 0), c.white);
        EXPECT_EQ(boardPoints(c.result, 1), c.black);
    }
}

} // namespace
