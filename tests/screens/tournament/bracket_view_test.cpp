#include <gtest/gtest.h>

#include <random>
#include <set>

#include "painter_harness.h"
#include "screens/tournament/bracket_view.h"
#include "tournament/tourney_labels.h"

namespace {

using Bracket = TournamentPainters;

constexpr float textSize = 13;
// Holds int((218 - 28) / (3.6 x 13)) = 4 first-round rows below the column titles.
constexpr float fourRows = 218;

std::vector<int> boxesPerColumn(const BracketLayout& layout)
{
    std::vector<int> counts(layout.columns.size(), 0);
    for (const BracketBox& box : layout.boxes) ++counts.at(static_cast<std::size_t>(box.column));
    return counts;
}

TEST_F(Bracket, TallFirstRoundIsSplitIntoPagesThatKeepTheLaterRounds)
{
    installStarted(TourneyFormat::Knockout, 16);
    const BracketLayout first = bracketLayout(1, 36, 150, 1188, fourRows, textSize, 0);
    const BracketLayout second = bracketLayout(1, 36, 150, 1188, fourRows, textSize, 1);
    EXPECT_EQ(first.paging.pages, 2);
    EXPECT_EQ(boxesPerColumn(first), (std::vector<int>{4, 2, 1, 1}));
    EXPECT_EQ(boxesPerColumn(second), (std::vector<int>{4, 2, 1, 1}));
    // The second page holds the lower halves of rounds 1 to 3, and the final again.
    std::set<std::int32_t> seen;
    for (const BracketBox& box : first.boxes) seen.insert(box.bout);
    for (const BracketBox& box : second.boxes) EXPECT_EQ(seen.count(box.bout), box.column == 3 ? 1U : 0U) << box.bout;
    EXPECT_EQ(seen.size() + second.boxes.size() - 1, 15U);
    // A page asked for beyond the last wraps round.
    EXPECT_EQ(bracketLayout(1, 36, 150, 1188, fourRows, textSize, 5).paging.page, 1);
    EXPECT_EQ(bracketPaging(1, fourRows, textSize, 5).pages, 2);
}

TEST_F(Bracket, VoidResetIsLeftOutOfTheFinals)
{
    Tourney tourney = makeRoster(TourneyFormat::BloodRounds, 4);
    ASSERT_TRUE(startTourney(tourney));
    std::mt19937 random(7);
    playOut(tourney, random);
    install(std::move(tourney));
    ASSERT_GE(currentTourney.finalReset, 0);
    const bool resetVoid =
        currentResolved.outcomes[static_cast<std::size_t>(currentTourney.finalReset)] == BoutOutcome::Void;
    const BracketLayout finals = bracketLayout(3, 36, 150, 1188, 590, textSize, 0);
    EXPECT_EQ(finals.columns.size(), resetVoid ? 1U : 2U);
    for (const BracketBox& box : finals.boxes) EXPECT_TRUE(!resetVoid || box.bout != currentTourney.finalReset);
    // Force the void case whichever way the random play went.
    currentResolved.outcomes[static_cast<std::size_t>(currentTourney.finalReset)] = BoutOutcome::Void;
    currentResolved.revision = currentTourney.revision;
    EXPECT_EQ(bracketLayout(3, 36, 150, 1188, 590, textSize, 0).columns.size(), 1U);
}

TEST_F(Bracket, LoserFeedsDrawOrangeLinesOnlyWithinTheirSection)
{
    installStarted(TourneyFormat::BloodRounds, 16);
    const BracketLayout lower = bracketLayout(2, 36, 150, 1188, 590, textSize, 0);
    ASSERT_FALSE(lower.boxes.empty());
    // The first lower round is fed only by upper-bracket losers: no line reaches it.
    for (const BracketBox& box : lower.boxes)
        if (box.column == 0) {
            EXPECT_EQ(box.connectorsEnd, lower.boxes.front().connectorsEnd);
        }
    bool orange = false;
    for (const BracketConnector& line : lower.connectors) {
        EXPECT_TRUE(line.colour == 0x394044 || line.colour == 0x9BEA9A || line.colour == 0xFF5A1A);
        EXPECT_LT(line.fromX, line.toX);
        orange = orange || line.colour == 0xFF5A1A;
    }
    // Losers dropping in come from the upper bracket, another section: no orange line here.
    EXPECT_FALSE(orange);
    EXPECT_FALSE(lower.connectors.empty());
}

TEST_F(Bracket, DecidedFeedsTurnGreen)
{
    installStarted(TourneyFormat::Knockout, 8);
    currentTourney.games[static_cast<std::size_t>(firstGameOf(BoutStage::Bracket))].result = TourneyResult::WhiteWins;
    ++currentTourney.revision;
    const BracketLayout layout = bracketLayout(1, 36, 150, 1188, 590, textSize, 0);
    int green = 0;
    for (const BracketConnector& line : layout.connectors) green += line.colour == 0x9BEA9A ? 1 : 0;
    EXPECT_EQ(green, 1);
}

TEST_F(Bracket, GroupTablesShareTheRectangle)
{
    constexpr float x = 36;
    constexpr float y = 80;
    constexpr float w = 800;
    constexpr float h = 600;
    Tourney one = makeRoster(TourneyFormat::Gauntlet, 6);
    ASSERT_TRUE(startTourney(one));
    install(std::move(one));
    // One group uses the whole width: its W-D-L header sits near the right edge.
    const PaintedFrame whole = paintFrame([&] { drawBracketSection(0, x, y, w, h, 16, 0); });
    bool rightHalf = false;
    for (int px = static_cast<int>(x + 0.85F * (w - 20)); px < static_cast<int>(x + w - 20) && !rightHalf; ++px)
        for (int py = static_cast<int>(y - 4); py < static_cast<int>(y + 22); ++py) rightHalf = rightHalf || whole.drewAt(px, py);
    EXPECT_TRUE(rightHalf);
    EXPECT_TRUE(whole.drewOnlyInside(x - 4, y - 4, w + 8, h + 8));

    Tourney three = makeRoster(TourneyFormat::Gauntlet, 9);
    three.groups = 3;
    ASSERT_TRUE(startTourney(three));
    install(std::move(three));
    const PaintedFrame grid = paintFrame([&] { drawBracketSection(0, x, y, w, h, 16, 0); });
    // 2 columns by 2 rows; the fourth cell stays empty.
    EXPECT_TRUE(grid.drewOnlyInside(x - 4, y - 4, w + 8, h + 8));
    bool fourth = false;
    for (int py = static_cast<int>(y + h / 2 + 2); py < static_cast<int>(y + h) && !fourth; ++py)
        for (int px = static_cast<int>(x + w / 2 + 2); px < static_cast<int>(x + w) && !fourth; ++px) fourth = grid.drewAt(px, py);
    EXPECT_FALSE(fourth);
}

TEST_F(Bracket, SectionsAndTitlesFollowTheFormat)
{
    installStarted(TourneyFormat::BloodRounds, 8);
    EXPECT_EQ(bracketSections(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(sectionTitle(1), u"Upper bracket");
    installStarted(TourneyFormat::Knockout, 8);
    EXPECT_EQ(bracketSections(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(sectionTitle(1), u"Bracket");
    EXPECT_EQ(sectionTitle(0), u"Groups");
    EXPECT_EQ(sectionTitle(3), u"Final");
}

// Every format at several sizes, in play and finished: every box lies in the view, and turning
// the pages reaches every bout of the first round and the last round.
TEST_F(Bracket, PagesReachEveryFirstRoundBoutAndTheLastRound)
{
    constexpr float x = 36;
    constexpr float y = 150;
    constexpr float w = 1188;
    constexpr float h = 590;
    for (const EventSize& c : eventSizes) {
        for (const int stage : {1, 2}) {
            SCOPED_TRACE(eventName(c, stage));
            Tourney tourney = eventAt(c, stage);
            ASSERT_EQ(tourney.started, 1);
            install(std::move(tourney));
            for (const std::int32_t section : bracketSections()) {
                if (section == 0) continue;
                const BracketPaging paging = bracketPaging(section, h, textSize, 0);
                std::set<std::int32_t> seen;
                std::size_t lastColumn = 0;
                for (std::int32_t page = 0; page < paging.pages; ++page) {
                    const BracketLayout layout = bracketLayout(section, x, y, w, h, textSize, page);
                    lastColumn = std::max(lastColumn, layout.columns.size());
                    for (const BracketBox& box : layout.boxes) {
                        seen.insert(box.bout);
                        EXPECT_GE(box.x, x);
                        EXPECT_LE(box.x + box.w, x + w);
                        EXPECT_GE(box.y, y - 1);
                        EXPECT_LE(box.y + box.h, y + h + 4);
                    }
                }
                const BracketLayout first = bracketLayout(section, x, y, w, h, textSize, 0);
                ASSERT_FALSE(first.columns.empty());
                std::size_t firstRound = 0;
                for (const Bout& bout : currentTourney.bouts)
                    if (bout.stage == BoutStage::Bracket && section == 1 && bout.round == 0) ++firstRound;
                std::size_t firstSeen = 0;
                for (const std::int32_t bout : seen)
                    if (section == 1 && currentTourney.bouts[static_cast<std::size_t>(bout)].round == 0) ++firstSeen;
                EXPECT_EQ(firstSeen, firstRound) << "section " << section;
                // The last column's bouts appear on some page.
                bool lastShown = false;
                for (const BracketBox& box : first.boxes)
                    lastShown = lastShown || box.column == first.columns.back().column;
                EXPECT_TRUE(lastShown) << "section " << section;
            }
        }
    }
}

// However tall the first round, the column titles sit above the match boxes: a knockout of 512
// fills the page with its first column, and "Round 1" stays readable above it.
TEST_F(Bracket, ColumnTitlesStayClearOfTheMatchBoxes)
{
    constexpr float titleHeight = 22;
    for (const EventSize& c : eventSizes) {
        install(eventAt(c, 1));
        for (const std::int32_t section : bracketSections()) {
            if (section != 1 && section != 2) continue;
            for (const float h : {590.0F, 500.0F, fourRows}) {
                SCOPED_TRACE(eventName(c, 1) + " section " + std::to_string(section) + " height " + std::to_string(h));
                const BracketLayout layout = bracketLayout(section, 36, 150, 1188, h, textSize, 0);
                EXPECT_GE(layout.titleTop, 150);
                for (const BracketBox& box : layout.boxes) EXPECT_GE(box.y, layout.titleTop + titleHeight) << box.bout;
            }
        }
    }
}

// A caption that does not fit its box on one line takes a second line, or its stage alone where
// the place names its section, rather than being cut.
TEST_F(Bracket, CaptionsTakeASecondLineOrTheirStageRatherThanACut)
{
    installStarted(TourneyFormat::BloodRounds, 8);
    std::int32_t upperSemifinal = -1;
    std::int32_t lowerFinal = currentTourney.lowerFinal;
    for (std::size_t b = 0; b < currentTourney.bouts.size(); ++b)
        if (currentTourney.bouts[b].stage == BoutStage::Bracket && currentTourney.bouts[b].round == 1)
            upperSemifinal = static_cast<std::int32_t>(b);
    ASSERT_GE(upperSemifinal, 0);
    ASSERT_EQ(boutCaption(upperSemifinal), u"Upper bracket \u00B7 Semifinal");
    EXPECT_EQ(fittedBoutCaption(upperSemifinal, 400, 22, true), u"Upper bracket \u00B7 Semifinal");
    EXPECT_EQ(fittedBoutCaption(upperSemifinal, 90, 28, false), u"Upper bracket\nSemifinal") << "a list's caption";
    EXPECT_EQ(fittedBoutCaption(upperSemifinal, 90, 22, true), u"Semifinal") << "a column title";
    EXPECT_EQ(fittedBoutCaption(lowerFinal, 60, 22, true), u"Lower final") << "no shorter form: fitted as it is";
}

TEST_F(Bracket, MatchBoxStaysInsideItsRectangle)
{
    installStarted(TourneyFormat::Duals, 16, 4);
    for (std::int32_t bout = 0; bout < static_cast<std::int32_t>(currentTourney.bouts.size()); ++bout) {
        const PaintedFrame frame = paintFrame([&] { drawMatchBox(bout, 100, 100, 294, 41.6F, 13); });
        EXPECT_TRUE(frame.drewOnlyInside(100, 100, 294, 41.6F)) << bout;
        EXPECT_TRUE(frame.regions.empty());
    }
}

} // namespace
