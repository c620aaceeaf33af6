// Whether a roster can start, the setup page's sentence, the stages the start lays out, and
// the roster edits before it.
#include <gtest/gtest.h>

#include "core/text_tables.h"
#include "tests/tournament/tourney_builders.h"
#include "tournament/fill_placeholders.h"
#include "tournament/tourney_roster.h"
#include "tournament/tourney_setup.h"
#include "tournament/tourney_state.h"

namespace {

class TourneySetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Index 0 has to select English, since the sentences are compared word for word below.
        languageIndex = 0;
        loadPracticeTexts();
        loadMiscTexts();
        // The roster edits and the start work with globals that outlive a test, so each test
        // begins by resetting them.
        currentTourney = Tourney{};
        currentResolved = Resolved{};
        tourneySetupStatus = SetupCode::Ready;
    }
};

TEST_F(TourneySetupTest, FillPlaceholdersReplacesEveryOccurrenceKeyByKey)
{
    // The values are signed, and a key may occur several times or, as in the next check, not at
    // all.
    EXPECT_EQ(fillPlaceholders(u"{e} of {r}, {e} again", {{u"{e}", 12}, {u"{r}", -3}}), u"12 of -3, 12 again");
    EXPECT_EQ(fillPlaceholders(u"no keys", {{u"{e}", 1}}), u"no keys");
    EXPECT_EQ(fillPlaceholders(u"{g}{g}", {{u"{g}", 5}}), u"55");
}

TEST_F(TourneySetupTest, CheckSetupCodesAndTheSentenceForEach)
{
    struct Case {
        const char* name;
        Tourney tourney;
        SetupCheck expected;
        const char16_t* message;
    };
    // Player 1 is withdrawn but still checked in, and player 2 is absent. That gives 2 present, 1
    // withdrawn and only player 0 active.
    Tourney oneActive = makeRoster(TourneyFormat::Knockout, 3);
    oneActive.players[1].withdrawn = 1;
    oneActive.players[2].present = 0;
    Tourney oneTeam = makeRoster(TourneyFormat::Duals, 3, 1);
    Tourney tooManyGroups = makeRoster(TourneyFormat::Gauntlet, 8);
    // A group needs two entrants, so 8 players allow at most 8 / 2 = 4 groups, while 5 groups
    // would need 10 players.
    tooManyGroups.groups = 5;
    // At 64 to a group, 130 players need 130 / 64 rounded up, which is 3 groups.
    Tourney bigGroup = makeRoster(TourneyFormat::Gauntlet, 130);
    Tourney duals = makeRoster(TourneyFormat::Duals, 4, 2);
    // Two teams simply play one match, so this setting is ignored and the expected groupsUsed
    // stays at its default of 0.
    duals.groups = 2;
    Tourney teamGroups = makeRoster(TourneyFormat::Duals, 6, 3);
    // Fields not named in an initialiser keep their defaults and take part in the comparison as
    // well. In the Duals cases the entrants are teams, while the ready sentence still counts
    // players.
    const Case cases[] = {
        {"one active player", oneActive,
         {.players = 3, .present = 2, .withdrawnCount = 1, .active = 1, .entrants = 1, .code = SetupCode::TooFewPlayers},
         u"Cannot start yet: 1 eligible of 3 registered (2 checked in, 1 withdrawn). At least 2 players must be checked in and not withdrawn."},
        {"Duals with one team", oneTeam,
         {.players = 3, .present = 3, .active = 3, .teamCount = 1, .entrants = 1, .code = SetupCode::TooFewTeams},
         u"Cannot start yet: Duals needs at least 2 teams that each have a checked-in player (1 now)."},
        {"5 groups of 8", tooManyGroups,
         {.players = 8, .present = 8, .active = 8, .entrants = 8, .groupsUsed = 5, .limit = 4, .needed = 10,
          .code = SetupCode::TooManyGroups},
         u"Cannot start yet: 5 groups need at least 10 eligible players; there are 8."},
        {"130 in one group", bigGroup,
         {.players = 130, .present = 130, .active = 130, .entrants = 130, .groupsUsed = 1, .limit = 3,
          .code = SetupCode::GroupTooLarge},
         u"Cannot start yet: a group holds at most 64 players; 130 players need at least 3 groups."},
        {"two teams play a knockout whatever the groups", duals,
         {.players = 4, .present = 4, .active = 4, .teamCount = 2, .entrants = 2},
         u"Ready: 4 players will start. Byes and rest rounds are added automatically; they never count as played games."},
        {"three teams in a group", teamGroups,
         {.players = 6, .present = 6, .active = 6, .teamCount = 3, .entrants = 3, .groupsUsed = 1}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SetupCheck check = checkSetup(c.tourney);
        EXPECT_EQ(check, c.expected);
        // A null message means that only the numbers and the code are checked for this case.
        if (c.message != nullptr) {
            EXPECT_EQ(setupMessage(check), c.message);
        }
    }
}

// A file holds at most 8192 bouts: 512 players in 15 groups (groups of 34 and 35) would need
// more, so the check asks for the 16 groups that fit, and those start within the limit.
TEST_F(TourneySetupTest, SetupWhoseBoutsExceedWhatAFileHoldsIsRefused)
{
    Tourney tourney = makeRoster(TourneyFormat::Gauntlet, maxPlayers);
    tourney.advance = maxAdvance;
    tourney.thirdPlace = 1;
    // 512 players in 15 groups make 2 groups of 35 and 13 of 34, which is 2 * 595 + 13 * 561 =
    // 8483 group bouts, above the 8192 allowed even before the knockout.
    tourney.groups = 15;
    const SetupCheck refused = checkSetup(tourney);
    // Groups of 35 are well below 64, but too many bouts are reported with the same code. The
    // limit field then carries the number of groups that does fit.
    EXPECT_EQ(refused.code, SetupCode::GroupTooLarge);
    EXPECT_EQ(refused.limit, 16);
    EXPECT_EQ(setupMessage(refused), u"Cannot start yet: a group holds at most 64 players; 512 players need at least 16 groups.");
    const Tourney before = tourney;
    EXPECT_FALSE(startTourney(tourney));
    EXPECT_EQ(tourneySetupStatus, SetupCode::GroupTooLarge);
    // A refused start leaves the tourney untouched; only the global setup status records the
    // reason.
    EXPECT_EQ(tourney, before);

    // The 8 groups that would hold 64 each are not enough either.
    tourney.groups = 1;
    // Eight groups of 64 would play 8 * 2016 = 16128 bouts, so the bout limit and not the group
    // size determines this answer.
    EXPECT_EQ(checkSetup(tourney).limit, 16);

    tourney.groups = 16;
    EXPECT_EQ(checkSetup(tourney).code, SetupCode::Ready);
    ASSERT_TRUE(startTourney(tourney));
    // Sixteen groups of 32 play 496 bouts each, 7936 in all. Eight advance from each, so 128
    // entrants need 127 knockout bouts, and the third-place match brings the total to 8064.
    EXPECT_EQ(tourney.bouts.size(), 16u * 32 * 31 / 2 + 127 + 1);
    EXPECT_LE(tourney.bouts.size(), static_cast<std::size_t>(maxBouts));
}

struct StageCounts {
    std::size_t group = 0;
    std::size_t bracket = 0;
    std::size_t lower = 0;
    std::size_t finals = 0; // grand final and reset
    std::size_t thirdPlace = 0;
};

// The grand final and its reset share one counter, so an event with both counts 2 finals.
StageCounts countStages(const Tourney& tourney)
{
    StageCounts counts;
    for (const Bout& bout : tourney.bouts) {
        switch (bout.stage) {
        case BoutStage::Group: ++counts.group; break;
        case BoutStage::Bracket: ++counts.bracket; break;
        case BoutStage::LowerBracket: ++counts.lower; break;
        case BoutStage::GrandFinal:
        case BoutStage::GrandFinalReset: ++counts.finals; break;
        case BoutStage::ThirdPlace: ++counts.thirdPlace; break;
        }
    }
    return counts;
}

TEST_F(TourneySetupTest, StartLaysOutEveryStageOfTheFormat)
{
    struct Case {
        const char* name;
        TourneyFormat format;
        std::int32_t players;
        std::int32_t teams;
        std::int32_t groups;
        std::int32_t advance;
        bool thirdPlace;
        StageCounts expected;
        bool hasFinal;
        bool hasLowerFinal;
    };
    // A bracket is filled up to a power of two with byes, so 5 players give 8 places and 7 bouts.
    // Five players in 2 groups make groups of 3 and 2, hence 3 + 1 = 4 group bouts; an advance of
    // 8 is cut to 2 per group, which leaves 4 entrants and 3 bracket bouts.
    const Case cases[] = {
        {"knockout of 5", TourneyFormat::Knockout, 5, 0, 1, 0, false, {.bracket = 7}, true, false},
        {"knockout of 4 with third place", TourneyFormat::Knockout, 4, 0, 1, 0, true, {.bracket = 3, .thirdPlace = 1}, true, false},
        {"knockout of 2 never has a third-place match", TourneyFormat::Knockout, 2, 0, 1, 0, true, {.bracket = 1}, true, false},
        {"Gauntlet of 7", TourneyFormat::Gauntlet, 7, 0, 1, 0, false, {.group = 21}, false, false},
        {"Gauntlet, one group, advance 1: no knockout", TourneyFormat::Gauntlet, 6, 0, 1, 1, true, {.group = 15}, false, false},
        {"Gauntlet 10 in 2 groups, advance 2", TourneyFormat::Gauntlet, 10, 0, 2, 2, false, {.group = 20, .bracket = 3}, true, false},
        {"Gauntlet advance beyond the smallest group", TourneyFormat::Gauntlet, 5, 0, 2, 8, false, {.group = 4, .bracket = 3}, true, false},
        {"Duals of 2 teams ignore the groups", TourneyFormat::Duals, 4, 2, 2, 0, false, {.bracket = 1}, true, false},
        {"Duals of 4 teams in a group", TourneyFormat::Duals, 8, 4, 1, 0, false, {.group = 6}, false, false},
        {"Blood Rounds of 2", TourneyFormat::BloodRounds, 2, 0, 1, 0, false, {.bracket = 1, .finals = 2}, true, false},
        {"Blood Rounds of 8, third place ignored", TourneyFormat::BloodRounds, 8, 0, 1, 0, true,
         {.bracket = 7, .lower = 6, .finals = 2}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tourney tourney = makeRoster(c.format, c.players, c.teams);
        tourney.groups = c.groups;
        tourney.advance = c.advance;
        tourney.thirdPlace = c.thirdPlace;
        // A starting value other than 0 shows that the start adds one to the revision instead of
        // resetting it.
        tourney.revision = 7;
        ASSERT_TRUE(startTourney(tourney));
        EXPECT_TRUE(tourney.started);
        EXPECT_EQ(tourney.revision, 8u);
        const StageCounts counts = countStages(tourney);
        EXPECT_EQ(counts.group, c.expected.group);
        EXPECT_EQ(counts.bracket, c.expected.bracket);
        EXPECT_EQ(counts.lower, c.expected.lower);
        EXPECT_EQ(counts.finals, c.expected.finals);
        EXPECT_EQ(counts.thirdPlace, c.expected.thirdPlace);
        // These fields hold bout indices, and a negative one means that the event has no such
        // bout. Blood Rounds of 2 thus has a final but no lower final.
        EXPECT_EQ(tourney.final >= 0, c.hasFinal);
        EXPECT_EQ(tourney.lowerFinal >= 0, c.hasLowerFinal);
        EXPECT_EQ(tourney.thirdPlaceBout >= 0, c.expected.thirdPlace > 0);
        // The start lays out bouts only. Games appear when the tourney is resolved and the
        // entrants are known.
        EXPECT_TRUE(tourney.games.empty());
    }
}

TEST_F(TourneySetupTest, GroupWinnersMeetTheOtherGroupsRunnersUp)
{
    Tourney tourney = makeRoster(TourneyFormat::Gauntlet, 10);
    tourney.groups = 2;
    tourney.advance = 2;
    ASSERT_TRUE(startTourney(tourney));
    // Players 1, 4, 5, 8, 9 and 2, 3, 6, 7, 10 by roster position.
    std::set<std::int32_t> groupSeeds[2];
    // In a full round robin each member occurs in some bout, so collecting the seeds of both sides
    // gives the whole membership of a group.
    for (const Bout& bout : tourney.bouts) {
        if (bout.stage != BoutStage::Group) continue;
        groupSeeds[bout.group].insert(bout.seedA);
        groupSeeds[bout.group].insert(bout.seedB);
    }
    EXPECT_EQ(groupSeeds[0], (std::set<std::int32_t>{0, 3, 4, 7, 8}));
    EXPECT_EQ(groupSeeds[1], (std::set<std::int32_t>{1, 2, 5, 6, 9}));
    // Two groups of five play 10 bouts each and take indices 0 to 19, so the semifinals are 20 and
    // 21 and the final is 22.
    const Bout& first = tourney.bouts[20];
    const Bout& second = tourney.bouts[21];
    // Each winner meets the runner-up of the other group, so two players from one group can meet
    // again in the final at the earliest.
    EXPECT_EQ(first.sourceA, groupPlaceSource(0, 0));
    EXPECT_EQ(first.sourceB, groupPlaceSource(1, 1));
    EXPECT_EQ(second.sourceA, groupPlaceSource(1, 0));
    EXPECT_EQ(second.sourceB, groupPlaceSource(0, 1));
    // The other checks use the helper on the expected side, so they would not notice a change in
    // how sources are numbered. This one pins an actual value.
    EXPECT_EQ(groupPlaceSource(1, 1), -67);
    EXPECT_EQ(tourney.final, 22);
}

TEST_F(TourneySetupTest, BloodRoundsLowerBracketTakesTheDroppingLosersInTurn)
{
    Tourney tourney = makeRoster(TourneyFormat::BloodRounds, 8);
    ASSERT_TRUE(startTourney(tourney));
    // Upper bracket: round 0 bouts 0-3, round 1 bouts 4-5, final 6.
    struct Expected {
        std::int32_t round;
        std::int32_t sourceA;
        std::int32_t sourceB;
    };
    // The winner of bout 7 comes from upper bouts 0 and 1 and is sent the loser of bout 5, not of
    // bout 4. Rounds 0, 1 and 3 take in losers from the upper bracket, while round 2 only pairs
    // the survivors.
    const Expected lower[] = {
        {0, loserSource(0), loserSource(1)},
        {0, loserSource(2), loserSource(3)},
        {1, winnerSource(7), loserSource(5)}, // upper round 1 reversed
        {1, winnerSource(8), loserSource(4)},
        {2, winnerSource(9), winnerSource(10)},
        {3, winnerSource(11), loserSource(6)},
    };
    for (std::size_t k = 0; k < std::size(lower); ++k) {
        SCOPED_TRACE(k);
        // The lower bracket follows the seven upper bouts directly, so entry k is bout 7 + k and
        // the last one is bout 12.
        const Bout& bout = tourney.bouts[7 + k];
        EXPECT_EQ(bout.stage, BoutStage::LowerBracket);
        EXPECT_EQ(bout.round, lower[k].round);
        EXPECT_EQ(bout.sourceA, lower[k].sourceA);
        EXPECT_EQ(bout.sourceB, lower[k].sourceB);
    }
    EXPECT_EQ(tourney.lowerFinal, 12);
    const Bout& grandFinal = tourney.bouts[13];
    EXPECT_EQ(tourney.final, 13);
    EXPECT_EQ(grandFinal.sourceA, winnerSource(6));
    EXPECT_EQ(grandFinal.sourceB, winnerSource(12));
    const Bout& reset = tourney.bouts[14];
    EXPECT_EQ(tourney.finalReset, 14);
    // The conditional flag marks a bout that may turn out not to be needed. The sources name the
    // grand final's winner first, but the resolution tests expect its original sides to be kept.
    EXPECT_TRUE(reset.conditional);
    EXPECT_EQ(reset.sourceA, winnerSource(13));
    EXPECT_EQ(reset.sourceB, loserSource(13));
}

TEST_F(TourneySetupTest, StartUsesOnlyActiveEntrantsInRosterOrder)
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 5);
    tourney.players[1].withdrawn = 1;
    tourney.players[3].present = 0;
    EXPECT_EQ(activeEntrants(tourney), (std::vector<std::int32_t>{0, 2, 4}));
    ASSERT_TRUE(startTourney(tourney));
    // Seeds hold roster indices, not positions among the active players. Three entrants in a
    // bracket of four leave the first of them, player 0, with a bye, shown as -1.
    EXPECT_EQ(tourney.bouts[0].seedA, 0);
    EXPECT_EQ(tourney.bouts[0].seedB, -1);
    EXPECT_EQ(tourney.bouts[1].seedA, 2);
    EXPECT_EQ(tourney.bouts[1].seedB, 4);

    // A team counts when it is in and fields at least one active player.
    Tourney duals = makeRoster(TourneyFormat::Duals, 6, 3);
    duals.players[0].present = 0; // team 0: players 0 and 3
    duals.players[3].withdrawn = 1;
    duals.teams[2].withdrawn = 1;
    // Team 0 is not withdrawn, but neither of its players is active. Team 2 has active players but
    // is withdrawn itself. Only team 1 meets both conditions.
    EXPECT_EQ(activeEntrants(duals), (std::vector<std::int32_t>{1}));
}

TEST_F(TourneySetupTest, AddPlayerAndAddTeamCleanNamesAndRespectTheLimits)
{
    // Outer spaces and the invisible direction mark U+202E are removed. The name of spaces alone
    // is empty after that and is refused without a step in the revision, which therefore stands at
    // 1.
    addPlayer(u"  Ann\u202E ");
    addPlayer(u"   ");
    ASSERT_EQ(currentTourney.players.size(), 1u);
    EXPECT_EQ(currentTourney.players[0].name, u"Ann");
    EXPECT_TRUE(currentTourney.players[0].present);
    EXPECT_EQ(currentTourney.players[0].team, -1);
    EXPECT_EQ(currentTourney.revision, 1u);
    addPlayer(std::u16string(50, u'x'));
    EXPECT_EQ(currentTourney.players[1].name.size(), 40u);

    while (currentTourney.players.size() < static_cast<std::size_t>(maxPlayers)) addPlayer(u"P");
    const std::uint32_t revision = currentTourney.revision;
    addPlayer(u"One too many");
    EXPECT_EQ(currentTourney.players.size(), static_cast<std::size_t>(maxPlayers));
    // A refused player does not count as a change, so the revision stays put.
    EXPECT_EQ(currentTourney.revision, revision);

    for (int t = 0; t < maxTeams + 1; ++t) addTeam(testName(u"Team ", t));
    ASSERT_EQ(currentTourney.teams.size(), static_cast<std::size_t>(maxTeams));
    // Colours start over when they run out: the tenth team gets colour 1 instead of 9.
    EXPECT_EQ(currentTourney.teams[9].colour, 1);
    EXPECT_EQ(currentTourney.teams[9].captain, -1);

    currentTourney.started = 1;
    addPlayer(u"Late");
    // Removing a team makes room below the limit, so the refusal that follows can only come from
    // the started flag.
    currentTourney.teams.pop_back();
    addTeam(u"Late");
    EXPECT_EQ(currentTourney.teams.size(), static_cast<std::size_t>(maxTeams - 1));
}

TEST_F(TourneySetupTest, DualsPlayerJoinsTheSmallestTeam)
{
    currentTourney.format = TourneyFormat::Duals;
    // A player added before there are teams stays without one, and adding teams later does not
    // assign them.
    addPlayer(u"Solo"); // no teams yet
    EXPECT_EQ(currentTourney.players[0].team, -1);
    addTeam(u"Red");
    addTeam(u"Blue");
    for (const char16_t* name : {u"A", u"B", u"C"}) addPlayer(name);
    // Both teams are empty at first, and a tie goes to the lower index: A joins team 0, B team 1,
    // and C team 0 again at one player each.
    EXPECT_EQ(currentTourney.players[1].team, 0);
    EXPECT_EQ(currentTourney.players[2].team, 1);
    EXPECT_EQ(currentTourney.players[3].team, 0);
}

TEST_F(TourneySetupTest, AutoTeamsDealsThePlayersInSerpentineOrder)
{
    for (int p = 0; p < 7; ++p) addPlayer(testName(u"P", p + 1));
    autoTeams(3);
    ASSERT_EQ(currentTourney.teams.size(), 3u);
    EXPECT_EQ(currentTourney.teams[0].name, u"Team A");
    EXPECT_EQ(currentTourney.teams[2].name, u"Team C");
    EXPECT_EQ(currentTourney.teams[2].colour, 2);
    std::vector<std::int32_t> teams;
    for (const TourneyPlayer& player : currentTourney.players) teams.push_back(player.team);
    // The direction turns at each end, so the last team of one pass is the first of the next: 0 1
    // 2, then 2 1 0, then 0 again.
    EXPECT_EQ(teams, (std::vector<std::int32_t>{0, 1, 2, 2, 1, 0, 0}));

    // Never fewer than two teams, never more than players.
    autoTeams(1);
    // One team is raised to two, and the new deal replaces the old one. The order is now 0, 1, 1,
    // 0 and so on, which puts players 1 and 2 together.
    EXPECT_EQ(currentTourney.players[1].team, 1);
    EXPECT_EQ(currentTourney.players[2].team, 1);
}

TEST_F(TourneySetupTest, AutoTeamsNamesBeyondZWithTwoLetters)
{
    for (int p = 0; p < 80; ++p) addPlayer(testName(u"P", p + 1));
    // The request for 100 is cut by the team limit of 64, which is below the 80 players.
    autoTeams(100);
    ASSERT_EQ(currentTourney.teams.size(), static_cast<std::size_t>(maxTeams));
    EXPECT_EQ(currentTourney.teams[25].name, u"Team Z");
    EXPECT_EQ(currentTourney.teams[26].name, u"Team AA");
    // After the 26 single letters, index 63 is number 37 of the two-letter names counted from 0.
    // As 37 = 1 * 26 + 11, the letters are B and L.
    EXPECT_EQ(currentTourney.teams[63].name, u"Team BL");
    // Players 0 to 63 go to teams 0 to 63. Player 64 begins the way back at team 63, so player 79
    // lands in team 63 - 15 = 48.
    EXPECT_EQ(currentTourney.players[79].team, 48);
}

TEST_F(TourneySetupTest, AutoTeamsLeavesAStartedEventAlone)
{
    for (int p = 0; p < 4; ++p) addPlayer(testName(u"P", p + 1));
    currentTourney.format = TourneyFormat::Duals;
    autoTeams(2);
    ASSERT_TRUE(startTourney(currentTourney));
    const Tourney before = currentTourney;
    // Dealing again would change the team indices that the seeds of the laid-out bouts refer to,
    // so after the start the call has no effect at all.
    autoTeams(3);
    EXPECT_EQ(currentTourney, before);
}

} // namespace
