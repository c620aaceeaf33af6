// Properties over random events of every format, stopped at random points of play and changed
// by random operations: the tournament text gives back the tournament it was written from, and
// undo gives back the tournament each operation changed. The seeds are fixed.
#include <gtest/gtest.h>

#include "tests/tournament/tourney_fixture.h"
#include "tournament/tourney_commit.h"
#include "tournament/tourney_operations.h"
#include "tournament/tourney_text.h"

namespace {

// The names cover several scripts, a character that takes two UTF-16 units, and a double space
// that must survive. The draws below use the fixed index range 0 to 4, so a change in the number
// of names needs those bounds changed too.
const std::u16string unusualNames[] = {u"Ærøskøbing", u"東京 将棋会", u"Zoë \U0001F3B2 Ng", u"Ольга", u"a b  c"};

// The sizes mix powers of two, which fill a bracket, with neighbours such as 3, 5, 17 and 33,
// which need many byes.
std::vector<std::int32_t> sizes(TourneyFormat format)
{
    if (format == TourneyFormat::Duals) return {2, 3, 4, 5, 7, 9, 16};
    return {2, 3, 4, 5, 6, 7, 9, 12, 16, 17, 33, 64, 100};
}

// Settings and roster details the start does not care about, so that every field of the text
// is exercised.
void decorate(Tourney& tourney, std::mt19937& random)
{
    // Seeds are fixed, so each random draw determines the ones after it. Adding or moving a draw
    // here changes every later choice in the same event.
    tourney.title = between(random, 0, 3) == 0 ? std::u16string() : unusualNames[between(random, 0, 4)];
    tourney.gameKind = static_cast<GameKind>(between(random, 0, 2));
    tourney.timeControl = between(random, 0, 18);
    tourney.livePolicy = static_cast<LivePolicy>(between(random, 0, 2));
    tourney.linkGames = between(random, 0, 1);
    tourney.boards = between(random, 0, 1) == 0 ? 0 : between(random, 1, 12);
    for (TourneyPlayer& player : tourney.players) {
        if (between(random, 0, 3) == 0) player.aiLevel = between(random, 1, maxAiLevel);
        if (between(random, 0, 9) == 0) player.name = unusualNames[between(random, 0, 4)];
    }
    for (std::size_t t = 0; t < tourney.teams.size(); ++t) {
        tourney.teams[t].colour = between(random, 0, maxTeamColours - 1);
        for (std::size_t p = 0; p < tourney.players.size(); ++p) {
            // Only members of the team are considered, so the captain's index fits the team. A
            // later hit replaces an earlier one, and with no hit the captain stays as it was.
            if (tourney.players[p].team == static_cast<std::int32_t>(t) && between(random, 0, 2) == 0) {
                tourney.teams[t].captain = static_cast<std::int32_t>(p);
            }
        }
    }
}

std::int32_t randomIndex(std::mt19937& random, std::size_t count)
{
    // The count must be above zero, otherwise the range would run from 0 to -1. Callers with a
    // list that can be empty check it first.
    return between(random, 0, static_cast<int>(count) - 1);
}

// A random game of a bout (an open one when asked), or -1.
std::int32_t randomBoutGame(std::mt19937& random, bool open)
{
    std::vector<std::int32_t> games;
    for (std::size_t g = 0; g < currentTourney.games.size(); ++g) {
        const TourneyGame& game = currentTourney.games[g];
        // Detached games have bout -1 and are skipped, since they no longer belong to the event.
        if (game.bout >= 0 && (!open || game.result == TourneyResult::None)) games.push_back(static_cast<std::int32_t>(g));
    }
    // The -1 is not checked by the callers; it goes on to the operation like any other index.
    return games.empty() ? -1 : games[static_cast<std::size_t>(randomIndex(random, games.size()))];
}

// One change of the given kind through the operations; true when it was committed.
bool tryOperation(LogKind kind, std::mt19937& random)
{
    // This is a reference to the global tournament, not a copy. The operations work on that same
    // object, so its contents can change during the call.
    const Tourney& t = currentTourney;
    switch (kind) {
    case LogKind::Result:
        return recordResult(randomBoutGame(random, false), between(random, -1, 4), -1, false) == RecordStatus::Recorded;
    case LogKind::PlayerWithdrawn:
        return togglePlayerWithdrawn(randomIndex(random, t.players.size()));
    case LogKind::Substitution:
        return substitutePlayer(randomBoutGame(random, true), between(random, 0, 1));
    case LogKind::DualDecision: {
        const std::int32_t bout = randomIndex(random, t.bouts.size());
        // Group bouts are sorted out before the operation is called, so drawing one simply counts
        // as a change that was not committed.
        return t.bouts[static_cast<std::size_t>(bout)].stage != BoutStage::Group && setDualDecision(bout, between(random, -1, 1));
    }
    case LogKind::TeamWithdrawn:
        // The check for teams has to stand first, because randomIndex cannot draw from an empty
        // list.
        return !t.teams.empty() && toggleTeamWithdrawn(randomIndex(random, t.teams.size()));
    }
    return false;
}

LogKind randomKind(std::mt19937& random)
{
    // The range 0 to 4 covers the five kinds handled above. A further kind would not be drawn
    // until the upper bound is raised.
    return static_cast<LogKind>(between(random, 0, 4));
}

// Up to `count` committed changes of random kinds, an undo now and then.
void changeAtRandom(std::mt19937& random, int count)
{
    // The limit shrinks with each commit: for a count of 6 it starts at 48 tries and is 40 after
    // the first change. This ends the loop even when the event refuses everything, so fewer
    // changes than asked are possible.
    for (int tries = 0; tries < 8 * count && count > 0; ++tries) {
        // A successful undo uses up a try but does not lower the count. When there is nothing to
        // undo, the try goes on to a change instead.
        if (between(random, 0, 9) == 0 && undoLast()) continue;
        if (tryOperation(randomKind(random), random)) --count;
    }
}

// Link play marks: live and disputed games, and shogi replays with reversed colours.
void markLinkGames(Tourney& tourney, std::mt19937& random)
{
    for (TourneyGame& game : tourney.games) {
        if (game.bout < 0 || between(random, 0, 7) != 0) continue;
        // Only a game without a result may be live, whereas the disputed mark can fall on finished
        // games too.
        if (game.result == TourneyResult::None) game.live = 1;
        game.disputed = static_cast<std::uint8_t>(between(random, 0, 1));
        if (tourney.gameKind == GameKind::Shogi) game.gote = 1;
    }
}

void expectRoundTrip(const Tourney& tourney)
{
    Tourney expected = tourney;
    // The revision is not part of the text, so a tournament read back has 0.
    expected.revision = 0;
    Tourney read;
    ASSERT_TRUE(readTourney(writeTourney(tourney, false, false), read));
    EXPECT_EQ(read, expected);

    // The second form leaves out the log and the disputed marks. The same object is read into each
    // time, so these comparisons also show that reading replaces whatever was there before.
    ASSERT_TRUE(readTourney(writeTourney(tourney, true, false), read));
    for (TourneyGame& game : expected.games) game.disputed = 0;
    expected.log.clear();
    EXPECT_EQ(read, expected);

    ASSERT_TRUE(readTourney(writeTourney(tourney, false, true), read));
    // The third form keeps only the settings and the teams, without players, bouts or games. The
    // fields are copied one by one, so a new setting that this form writes must be added here as
    // well.
    Tourney blank;
    blank.format = tourney.format;
    blank.groups = tourney.groups;
    blank.advance = tourney.advance;
    blank.boards = tourney.boards;
    blank.teamSize = tourney.teamSize;
    blank.scoring = tourney.scoring;
    blank.tieBreakOrder = tourney.tieBreakOrder;
    blank.tiedDualRule = tourney.tiedDualRule;
    blank.linkGames = tourney.linkGames;
    blank.livePolicy = tourney.livePolicy;
    blank.gameKind = tourney.gameKind;
    blank.timeControl = tourney.timeControl;
    blank.thirdPlace = tourney.thirdPlace;
    blank.title = tourney.title;
    blank.teams = tourney.teams;
    for (TourneyTeam& team : blank.teams) {
        // A captain is a player index, which has no meaning once the players are gone.
        team.captain = -1;
        team.withdrawn = 0;
    }
    EXPECT_EQ(read, blank);
}

class TourneyRoundTripTest : public ::testing::TestWithParam<TourneyFormat> {};

TEST_P(TourneyRoundTripTest, WrittenTextReadsBackAsTheSameTournament)
{
    const TourneyFormat format = GetParam();
    for (const std::int32_t size : sizes(format)) {
        SCOPED_TRACE(testing::Message() << "entrants " << size);
        // The seed is unique for each format and size, because sizes run from 2 to 100 and formats
        // are 100 apart: size 100 of format 0 gives 3100, size 2 of format 1 gives 3102.
        std::mt19937 random(static_cast<std::uint32_t>(3000 + 100 * static_cast<int>(format) + size));
        Tourney tourney = randomEvent(format, size, random);
        decorate(tourney, random);
        expectRoundTrip(tourney);
        ASSERT_TRUE(startTourney(tourney));
        // At the start, then at three random points of play, the last one with the event over.
        for (int point = 0; point < 4; ++point) {
            SCOPED_TRACE(testing::Message() << "point " << point);
            const auto bouts = static_cast<std::int32_t>(tourney.bouts.size());
            // Point 0 plays no bout, points 1 and 2 stop after a random number, and point 3 allows
            // as many as there are bouts.
            playOut(tourney, random, point == 0 ? 0 : point == 3 ? bouts : between(random, 0, bouts));
            // The operations act on the global tournament, so the local one is installed before
            // the changes and copied back afterwards.
            installTourney(tourney);
            changeAtRandom(random, 6);
            // Marks are set after the changes because a live game blocks the re-pairing of its
            // bout.
            markLinkGames(currentTourney, random);
            expectRoundTrip(currentTourney);
            tourney = currentTourney;
            // Live marks are taken off so that play can go on at the next point. The disputed and
            // gote marks stay and build up from point to point.
            for (TourneyGame& game : tourney.games) game.live = 0;
        }
    }
}

TEST_P(TourneyRoundTripTest, UndoGivesBackWhatEachKindOfChangeChanged)
{
    const TourneyFormat format = GetParam();
    for (const std::int32_t size : sizes(format)) {
        SCOPED_TRACE(testing::Message() << "entrants " << size);
        std::mt19937 random(static_cast<std::uint32_t>(5000 + 100 * static_cast<int>(format) + size));
        Tourney tourney = randomEvent(format, size, random);
        ASSERT_TRUE(startTourney(tourney));
        playOut(tourney, random, between(random, 0, static_cast<int>(tourney.bouts.size())));
        installTourney(tourney);
        // These changes put earlier entries in the log, so the undo below has to take back the
        // newest one and leave the rest.
        changeAtRandom(random, 3);
        for (int kind = 0; kind <= static_cast<int>(LogKind::TeamWithdrawn); ++kind) {
            SCOPED_TRACE(testing::Message() << "log kind " << kind);
            // The first committed change ends the tries. A kind that is refused 40 times is no
            // failure: without teams, for instance, a team withdrawal cannot be committed.
            for (int tries = 0; tries < 40; ++tries) {
                const Tourney before = currentTourney;
                if (!tryOperation(static_cast<LogKind>(kind), random)) {
                    // A refusal must leave the whole tournament equal, revision included.
                    EXPECT_EQ(currentTourney, before) << "a refused change left a trace";
                    continue;
                }
                ASSERT_TRUE(undoLast());
                // A later bout that the change unpaired is paired again with fresh games.
                EXPECT_GT(currentTourney.revision, before.revision);
                EXPECT_EQ(organiserView(currentTourney), organiserView(before));
                break;
            }
        }
    }
}

std::string formatName(const ::testing::TestParamInfo<TourneyFormat>& info)
{
    // GoogleTest builds test names from this string, so each label has to be unique and made of
    // letters, digits and underscores only.
    return formatLabel(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, TourneyRoundTripTest, ::testing::ValuesIn(allFormats), formatName);

} // namespace
