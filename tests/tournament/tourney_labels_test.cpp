// The display texts: labels of players, teams and entrants, bout captions, scores and results.
#include <gtest/gtest.h>

#include "tests/tournament/tourney_fixture.h"
#include "tests/tournament/tourney_texts.h"
#include "tournament/tourney_labels.h"

namespace {

class TourneyLabelsTest : public ::testing::Test {
protected:
    void SetUp() override { loadTourneyTexts(); }
};

// The first bout of a stage in a round.
std::int32_t boutAt(BoutStage stage, std::int32_t round)
{
    for (std::size_t b = 0; b < currentTourney.bouts.size(); ++b) {
        const Bout& bout = currentTourney.bouts[b];
        if (bout.stage == stage && bout.round == round) return static_cast<std::int32_t>(b);
    }
    ADD_FAILURE() << "no bout in round " << round;
    return -1;
}

TEST_F(TourneyLabelsTest, PlayerTeamAndEntrantLabels)
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 3);
    tourney.players[1].aiLevel = 3;
    tourney.players[1].withdrawn = 1;
    tourney.players[2].withdrawn = 1;
    installTourney(tourney);
    EXPECT_EQ(playerLabel(0), u"P1");
    EXPECT_EQ(playerLabel(1), u"P2  \u00B7 AI level 3  \u00D7");
    EXPECT_EQ(playerLabel(2), u"P3  \u00D7");
    EXPECT_EQ(playerLabel(3), u"\u2014");
    EXPECT_EQ(playerLabel(-1), u"\u2014");
    EXPECT_EQ(entrantLabel(-2), u"Bye");
    EXPECT_EQ(entrantLabel(-1), u"Waiting for previous match");
    EXPECT_EQ(entrantLabel(-7), u"Waiting for previous match");
    EXPECT_EQ(entrantLabel(0), u"P1");

    Tourney duals = makeRoster(TourneyFormat::Duals, 4, 2);
    duals.teams[1].withdrawn = 1;
    installTourney(duals);
    EXPECT_EQ(entrantLabel(0), u"T1");
    EXPECT_EQ(teamLabel(1), u"T2  \u00D7");
    EXPECT_EQ(teamLabel(2), u"\u2014");
}

TEST_F(TourneyLabelsTest, GroupLettersWrapAfterZ)
{
    EXPECT_EQ(groupLabel(0), u"Group A");
    EXPECT_EQ(groupLabel(1), u"Group B");
    EXPECT_EQ(groupLabel(25), u"Group Z");
    EXPECT_EQ(groupLabel(27), u"Group B");
}

// Sonneborn-Berger after draws worth a half comes in quarters, and is shown exactly.
TEST_F(TourneyLabelsTest, PointsInQuartersAndResults)
{
    const std::pair<float, std::u16string> points[] = {
        {0.0F, u"0"},          {0.25F, u"\u00BC"},     {0.5F, u"\u00BD"},       {0.75F, u"\u00BE"},
        {1.0F, u"1"},          {1.25F, u"1\u00BC"},    {1.4999F, u"1\u00BD"},   {2.7499F, u"2\u00BE"},
        {2.75F, u"2\u00BE"},    {3.0F, u"3"},          {12.5F, u"12\u00BD"},    {40.25F, u"40\u00BC"}};
    for (const auto& [score, text] : points) EXPECT_EQ(pointsText(score), text) << score;

    const std::pair<TourneyResult, std::u16string> results[] = {
        {TourneyResult::None, u"\u00B7"},
        {TourneyResult::WhiteWins, u"1 \u2013 0"},
        {TourneyResult::Draw, u"\u00BD \u2013 \u00BD"},
        {TourneyResult::BlackWins, u"0 \u2013 1"},
        {TourneyResult::WhiteWinsByForfeit, u"+ / \u2212"},
        {TourneyResult::BlackWinsByForfeit, u"\u2212 / +"},
        {TourneyResult::DoubleForfeit, u"\u2212 / \u2212"},
        {static_cast<TourneyResult>(9), u"\u2212 / \u2212"},
        {static_cast<TourneyResult>(-4), u"\u00B7"},
    };
    for (const auto& [result, text] : results) {
        EXPECT_EQ(resultText(result), text) << static_cast<int>(result);
    }
}

TEST_F(TourneyLabelsTest, KnockoutCaptionsCountBackFromTheFinal)
{
    Tourney tourney = startedEvent(TourneyFormat::Knockout, 16);
    installTourney(tourney);
    EXPECT_EQ(boutCaption(boutAt(BoutStage::Bracket, 0)), u"Round 1");
    EXPECT_EQ(boutCaption(boutAt(BoutStage::Bracket, 1)), u"Quarterfinal");
    EXPECT_EQ(boutCaption(boutAt(BoutStage::Bracket, 2)), u"Semifinal");
    EXPECT_EQ(boutCaption(boutAt(BoutStage::Bracket, 3)), u"Final");
    EXPECT_EQ(boutCaption(currentTourney.final), u"Final");
    EXPECT_EQ(boutCaption(-1), u"\u2014");

    Tourney third = makeRoster(TourneyFormat::Knockout, 4);
    third.thirdPlace = 1;
    startTourney(third);
    installTourney(third);
    EXPECT_EQ(boutCaption(currentTourney.thirdPlaceBout), u"Third-place match");
}

TEST_F(TourneyLabelsTest, BloodRoundsCaptionsNameBothBrackets)
{
    installTourney(startedEvent(TourneyFormat::BloodRounds, 8));
    EXPECT_EQ(boutCaption(boutAt(BoutStage::Bracket, 2)), u"Upper bracket \u00B7 Final");
    EXPECT_EQ(boutCaption(boutAt(BoutStage::Bracket, 0)), u"Upper bracket \u00B7 Quarterfinal");
    EXPECT_EQ(boutCaption(boutAt(BoutStage::LowerBracket, 0)), u"Lower bracket \u00B7 Round 1");
    EXPECT_EQ(boutCaption(boutAt(BoutStage::LowerBracket, 3)), u"Lower final");
    EXPECT_EQ(boutCaption(currentTourney.final), u"Grand final");
    EXPECT_EQ(boutCaption(currentTourney.finalReset), u"Grand final reset");
}

TEST_F(TourneyLabelsTest, GroupCaptionsNameGroupAndRound)
{
    Tourney tourney = makeRoster(TourneyFormat::Gauntlet, 8);
    tourney.groups = 2;
    startTourney(tourney);
    installTourney(tourney);
    for (std::size_t b = 0; b < currentTourney.bouts.size(); ++b) {
        const Bout& bout = currentTourney.bouts[b];
        if (bout.group != 1 || bout.round != 2) continue;
        EXPECT_EQ(boutCaption(static_cast<std::int32_t>(b)), u"Group B \u00B7 Round 3");
        return;
    }
    FAIL() << "no third round in group B";
}

TEST_F(TourneyLabelsTest, BoutScoreCountsBoardsWithAbsencesAndSwappedColours)
{
    installTourney(startedEvent(TourneyFormat::Duals, 8, 2));
    const Bout& bout = currentTourney.bouts.at(0);
    ASSERT_EQ(bout.games.size(), 4u);
    EXPECT_EQ(boutScore(0), (std::pair<float, float>{0.0F, 0.0F}));
    currentGame(bout.games[0]).result = TourneyResult::WhiteWins;
    currentGame(bout.games[1]).result = TourneyResult::Draw;
    currentGame(bout.games[2]).result = TourneyResult::DoubleForfeit;
    // Board 4's white seat is side B's (odd boards are swapped): its win goes to B.
    currentGame(bout.games[3]).result = TourneyResult::WhiteWins;
    ASSERT_EQ(currentGame(bout.games[3]).swapped, 1);
    EXPECT_EQ(boutScore(0), (std::pair<float, float>{1.5F, 1.5F}));
    currentGame(bout.games[2]).result = TourneyResult::None;
    currentTourney.players.at(static_cast<std::size_t>(currentGame(bout.games[2]).black)).withdrawn = 1;
    EXPECT_EQ(boutScore(0).first + boutScore(0).second, 4.0F);
    EXPECT_EQ(boutScore(99), (std::pair<float, float>{0.0F, 0.0F}));
}

TEST_F(TourneyLabelsTest, SideWordsFollowTheGame)
{
    const std::tuple<GameKind, std::u16string, std::u16string> kinds[] = {
        {GameKind::Chess, u"White", u"Black"}, {GameKind::Checkers, u"Black", u"White"}, {GameKind::Shogi, u"Sente", u"Gote"}};
    for (const auto& [kind, first, second] : kinds) {
        currentTourney.gameKind = kind;
        EXPECT_EQ(tourneySideWord(0), first);
        EXPECT_EQ(tourneySideWord(1), second);
    }
}

TEST_F(TourneyLabelsTest, GameStageMarksTheFinalAndWhatFeedsIt)
{
    Tourney tourney = startedEvent(TourneyFormat::Knockout, 8);
    // Quarterfinals, then semifinals, each won by white.
    for (int round = 0; round < 2; ++round) {
        resolved(tourney);
        for (std::size_t b = 0; b < tourney.bouts.size(); ++b) {
            if (tourney.bouts[b].round == round && !tourney.bouts[b].games.empty()) {
                setBoutResult(tourney, static_cast<std::int32_t>(b), TourneyResult::WhiteWins);
            }
        }
    }
    installTourney(tourney);
    const Tourney& t = currentTourney;
    ASSERT_FALSE(t.bouts.at(static_cast<std::size_t>(t.final)).games.empty());
    for (std::size_t g = 0; g < t.games.size(); ++g) {
        const std::int32_t round = t.bouts.at(static_cast<std::size_t>(t.games[g].bout)).round;
        EXPECT_EQ(currentTourneyGameStage(static_cast<std::int32_t>(g)), round) << "game " << g;
    }
    EXPECT_EQ(currentTourneyGameStage(-1), 0);
    EXPECT_EQ(currentTourneyGameStage(static_cast<std::int32_t>(t.games.size())), 0);

    installTourney(startedEvent(TourneyFormat::BloodRounds, 4));
    EXPECT_EQ(currentTourneyGameStage(boutGame(currentTourney, 0)), 0);

    installTourney(startedEvent(TourneyFormat::Gauntlet, 4)); // no final at all
    EXPECT_EQ(currentTourney.final, -1);
    EXPECT_EQ(currentTourneyGameStage(0), 0);
}

} // namespace
