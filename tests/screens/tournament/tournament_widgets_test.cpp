#include <gtest/gtest.h>

#include "painter_harness.h"
#include "screens/tournament/tournament_widgets.h"

namespace {

using Widgets = TournamentPainters;

constexpr float cardX = 36;
constexpr float cardY = 124;
constexpr float cardW = 760;

PaintedFrame paintCard(std::int32_t game) { return paintFrame([&] { drawGameCard(game, cardX, cardY, cardW); }); }

CommandId playMatch(std::int32_t game) { return tourneyCommandBase + playMatchLocal + game; }

TEST_F(Widgets, KnockoutCardOffersWinsAndForfeitButNoDraw)
{
    installStarted(TourneyFormat::Knockout, 4);
    const std::int32_t g = firstGameOf(BoutStage::Bracket);
    const PaintedFrame frame = paintCard(g);
    EXPECT_TRUE(frame.registered(resultCommand(g, 0)));
    EXPECT_TRUE(frame.registered(resultCommand(g, 2)));
    EXPECT_FALSE(frame.registered(resultCommand(g, 1)));
    EXPECT_TRUE(frame.registered(forfeitChooserBase + g));
    EXPECT_TRUE(frame.registered(playMatch(g)));
    // The card stays in its row: the background reaches 6 to each side and 3 above.
    EXPECT_TRUE(frame.drewOnlyInside(cardX - 6, cardY - 3, cardW + 12, gameCardHeight));
}

TEST_F(Widgets, GroupAndDualsCardsOfferADraw)
{
    for (const auto& [format, players, teams] : {std::tuple{TourneyFormat::Gauntlet, 4, 0},
                                                 std::tuple{TourneyFormat::Duals, 8, 2}}) {
        SCOPED_TRACE(formatLabel(format));
        installStarted(format, players, teams);
        // In Duals any bout may end level, knockout or not.
        const std::int32_t g = format == TourneyFormat::Duals ? firstGame() : firstGameOf(BoutStage::Group);
        ASSERT_GE(g, 0);
        EXPECT_TRUE(paintCard(g).registered(resultCommand(g, 1)));
    }
}

TEST_F(Widgets, CardBackgroundsAlternateByGame)
{
    installStarted(TourneyFormat::Gauntlet, 4);
    // A pixel of the background left of the caption, clear of the chamfered corners.
    const auto backgroundAt = [](std::int32_t g) {
        const PaintedFrame frame = paintCard(g);
        return frame.image.pixels[static_cast<std::size_t>((cardY + 20) * frame.image.width + cardX - 3)] & 0xFFFFFF;
    };
    const std::uint32_t even = backgroundAt(0);
    const std::uint32_t odd = backgroundAt(1);
    EXPECT_NE(even, odd);
    // 0x1B2126 is lighter than 0x161B1F in every channel.
    EXPECT_GT(even & 0xFF, odd & 0xFF);
}

TEST_F(Widgets, FlashOutlineThinsOverTheFirst1200Ms)
{
    resultFlashGame = 3;
    resultFlashTick = 10'000;
    EXPECT_FLOAT_EQ(resultFlashWidth(3, 10'000), 3.0F);
    EXPECT_FLOAT_EQ(resultFlashWidth(3, 10'600), 1.8F);
    EXPECT_NEAR(resultFlashWidth(3, 11'199), 0.602F, 0.001F);
    EXPECT_EQ(resultFlashWidth(3, 11'200), 0.0F);
    EXPECT_EQ(resultFlashWidth(2, 10'100), 0.0F);
    resultFlashTick = 0;
    EXPECT_EQ(resultFlashWidth(3, 10'100), 0.0F);
}

TEST_F(Widgets, WithdrawnWhiteLosesByForfeitAndCannotBePlayed)
{
    installStarted(TourneyFormat::Gauntlet, 4);
    const std::int32_t g = firstGameOf(BoutStage::Group);
    currentTourney.players[static_cast<std::size_t>(currentTourney.games[static_cast<std::size_t>(g)].white)]
        .withdrawn = 1;
    ++currentTourney.revision;
    ASSERT_EQ(effectiveResult(currentTourney, g), TourneyResult::BlackWinsByForfeit);
    const PaintedFrame frame = paintCard(g);
    EXPECT_FALSE(frame.registered(playMatch(g)));
    // Neither Win is stored, so the result buttons are still offered unselected.
    EXPECT_TRUE(frame.registered(resultCommand(g, 0)));
    EXPECT_TRUE(frame.registered(resultCommand(g, 2)));
}

TEST_F(Widgets, PlayMatchOnlyWhenTheBoardIsFreeAndTheEventIsOurs)
{
    installStarted(TourneyFormat::Knockout, 4);
    const std::int32_t g = firstGameOf(BoutStage::Bracket);
    const std::int32_t other = currentTourney.bouts[1].games.at(0);

    followingRemoteTourney = 1;
    EXPECT_FALSE(paintCard(g).registered(playMatch(g)));
    followingRemoteTourney = 0;

    // Another game running at the board blocks it; the game at the board offers its return.
    matchSeats[0] = other;
    livePosition.result = GameResult::Running;
    EXPECT_FALSE(paintCard(g).registered(playMatch(g)));
    EXPECT_TRUE(paintCard(other).registered(playMatch(other)));
    livePosition.result = GameResult::FirstWins;
    EXPECT_TRUE(paintCard(g).registered(playMatch(g)));

    currentTourney.games[static_cast<std::size_t>(g)].live = 1;
    EXPECT_FALSE(paintCard(g).registered(playMatch(g)));
}

TEST_F(Widgets, ForfeitChooserReplacesTheResultButtons)
{
    installStarted(TourneyFormat::Knockout, 4);
    const std::int32_t g = firstGameOf(BoutStage::Bracket);
    forfeitChoiceGame = g;
    const PaintedFrame frame = paintCard(g);
    EXPECT_TRUE(frame.registered(resultCommand(g, 3)));
    EXPECT_TRUE(frame.registered(resultCommand(g, 4)));
    EXPECT_TRUE(frame.registered(closeForfeitChooser));
    EXPECT_FALSE(frame.registered(resultCommand(g, 0)));
    // Cancel takes the rest of the line.
    const HitRegion* cancel = frame.region(closeForfeitChooser);
    ASSERT_NE(cancel, nullptr);
    EXPECT_FLOAT_EQ(cancel->x + cancel->width, cardX + cardW);

    // With a stored result the chooser gives way to the usual line.
    currentTourney.games[static_cast<std::size_t>(g)].result = TourneyResult::WhiteWins;
    EXPECT_FALSE(paintCard(g).registered(closeForfeitChooser));
}

TEST_F(Widgets, DualsPlayerCellsChooseSubstitutesUntilAResultIsIn)
{
    installStarted(TourneyFormat::Duals, 8, 2);
    const std::int32_t g = firstGame();
    ASSERT_GE(g, 0);
    EXPECT_TRUE(paintCard(g).registered(substituteCommandBase + 2 * g));
    EXPECT_TRUE(paintCard(g).registered(substituteCommandBase + 2 * g + 1));
    currentTourney.games[static_cast<std::size_t>(g)].result = TourneyResult::Draw;
    EXPECT_FALSE(paintCard(g).registered(substituteCommandBase + 2 * g));
}

TEST_F(Widgets, CompactRowIsReadOnlyAndStaysInItsRow)
{
    installStarted(TourneyFormat::Knockout, 4);
    const std::int32_t g = firstGameOf(BoutStage::Bracket);
    currentTourney.games[static_cast<std::size_t>(g)].live = 1;
    const PaintedFrame frame = paintFrame([&] { drawGameRow(g, 100, 200, 900, false, 18); });
    EXPECT_TRUE(frame.regions.empty());
    // The Link mark sits left of the white player's name, inside the row.
    EXPECT_TRUE(frame.drewOnlyInside(100, 200, 900, 28));
}

TEST_F(Widgets, ResultSymbolsByEffectiveResult)
{
    const std::pair<std::int32_t, const char16_t*> cases[] = {
        {-1, u"·"}, {0, u"1 – 0"}, {1, u"½ – ½"}, {2, u"0 – 1"}, {3, u"+ / −"}, {4, u"− / +"}, {5, u"− / −"}, {6, u"·"}};
    for (const auto& [effective, symbol] : cases) EXPECT_EQ(resultSymbol(effective), symbol) << effective;
}

TEST_F(Widgets, GroupTableDrawsAtMostTheRowsAskedFor)
{
    installStarted(TourneyFormat::Gauntlet, 5);
    constexpr float x = 40;
    constexpr float y = 60;
    constexpr float w = 500;
    constexpr float s = 16;
    const auto rowTop = [](int r) { return y + 2.2F * s + 1.75F * s * static_cast<float>(r); };
    // Even rows carry a band reaching 4 left of the table; look there, left of any text.
    const auto bandAt = [&](const PaintedFrame& frame, int r) {
        return frame.drewAt(static_cast<int>(x - 2), static_cast<int>(rowTop(r) + 0.8F * s));
    };
    const PaintedFrame three = paintFrame([&] { drawGroupTable(0, 3, x, y, w, s); });
    EXPECT_TRUE(bandAt(three, 0));
    EXPECT_TRUE(bandAt(three, 2));
    EXPECT_TRUE(three.drewOnlyInside(x - 4, y - 4, w + 8, rowTop(3) - y + 4));

    const PaintedFrame none = paintFrame([&] { drawGroupTable(0, 0, x, y, w, s); });
    EXPECT_FALSE(bandAt(none, 0));
    EXPECT_TRUE(none.drewOnlyInside(x, y - 4, w, 34 + 1));
    EXPECT_TRUE(paintFrame([&] { drawGroupTable(0, 5, x, y, w, s); }).regions.empty());
}

} // namespace
