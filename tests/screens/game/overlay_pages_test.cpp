// The full-page screens: every page rendered in four languages with each text fitting its box
// (PNG pictures under tests/overlay_pages/), the rows each page shows for its game and mode, the
// sliders on synthetic drags (a table, and a drag cut short by losing the mouse capture), and the
// segmented rows on clicks through the window.
#include <gtest/gtest.h>

#include "core/session/game_clock.h"
#include "screens/game/command_dispatch.h"
#include "shell/screen_seams.h"
#include "screens/game/game_screen_state.h"
#include "screens/game/page_rows.h"
#include "screens/game/screen_settings.h"
#include "screens/tournament/organiser_screen.h"
#include "screens/tournament/tournament_widgets.h"
#include "core/tournament_screen_services.h"
#include "tournament/tourney_state.h"
#include "tests/screens/game/page_fixture.h"

namespace {
class OverlayPages : public PageRenderTest {
protected:
    void SetUp() override
    {
        PageRenderTest::SetUp();
        resetPageSettings();
    }

    static void resetPageSettings()
    {
        newGameMode = 0;
        playAs = 0;
        difficulty = 4;
        timePreset = 0;
        customBaseSeconds = 600;
        customIncrementSeconds = 5;
        customByoyomiSeconds = 0;
        handicap = 0;
        volume = 60;
        soundOff = 0;
        textSize = 24;
        arrowLevels = {40, 30, 85, 70};
        stickDeadZone = 24;
        stickRepeatDelay = 190;
        stickRepeatSpeed = 55;
        controlsTab = 0;
        bindingConflict = -1;
        bindingSlotListening = -1;
        focusedCommand = -1;
    }

    static void show(ScreenState page)
    {
        screenState = page;
        hitRegions.clear();
        sceneDirty = boardDirty = 1;
        composeFrame(1260, 810);
    }

    // cutIn: languages whose texts in cut do not fit even at the smallest size.
    void renderPage(ScreenState page, const std::string& name, const std::vector<int>& cutIn = {},
                    const std::vector<int>& cut = {})
    {
        screenState = page;
        for (const PageLanguage& language : pageLanguages) {
            useLanguage(language.index);
            std::vector<std::u16string> cutTexts;
            if (std::find(cutIn.begin(), cutIn.end(), language.index) != cutIn.end())
                for (const int text : cut) cutTexts.push_back(practiceText(text));
            renderAndCheck("overlay_pages", name + "-" + language.tag, [] { drawOverlayScreen(); }, cutTexts);
        }
    }

    static void send(platform::WindowEventKind kind, int x, int y)
    {
        BoardTest::send(kind, x, y);
    }
};

TEST_F(OverlayPages, EveryPageInFourLanguages)
{
    startFrom(GameKind::Chess, GameMode::PlayPersona, "");
    renderPage(ScreenState::Settings, "settings");
    renderPage(ScreenState::Language, "language");
    renderPage(ScreenState::ConfirmResign, "confirm-resign");
    renderPage(ScreenState::ConfirmDraw, "confirm-draw");
    renderPage(ScreenState::NewGame, "new-game-chess-persona");
    newGameMode = 1;
    timePreset = 10;
    renderPage(ScreenState::NewGame, "new-game-chess-two-players");
    controlsTab = 0;
    bindingSlotListening = 462;
    bindingConflict = 3;
    // The listening prompt is longer than a key slot in Japanese and Russian: it ends in an ellipsis.
    renderPage(ScreenState::Controls, "controls-keyboard", {3, 6}, {12});
    controlsTab = 1;
    bindingSlotListening = -1;
    renderPage(ScreenState::Controls, "controls-controller");

    startFrom(GameKind::Shogi, GameMode::PlayPersona, "");
    newGameMode = 0;
    timePreset = customTimePreset;
    renderPage(ScreenState::NewGame, "new-game-shogi-custom");
    timePreset = 17;
    renderPage(ScreenState::NewGame, "new-game-shogi-byoyomi");

    startFrom(GameKind::Checkers, GameMode::PlayPersona, "");
    timePreset = 3;
    renderPage(ScreenState::NewGame, "new-game-checkers-bullet");
}

TEST_F(OverlayPages, TitlesBackButtonAndFocus)
{
    startFrom(GameKind::Chess, GameMode::PlayPersona, "");
    const std::pair<ScreenState, std::u16string> titles[] = {
        {ScreenState::Settings, uiText(18)},      {ScreenState::Language, uiText(18)},
        {ScreenState::ConfirmResign, uiText(18)}, {ScreenState::ConfirmDraw, uiText(18)},
        {ScreenState::NewGame, uiText(7)},        {ScreenState::Controls, practiceText(11)}};
    for (const auto& [page, title] : titles) {
        screenState = page;
        textFitCache.clear();
        show(page);
        EXPECT_TRUE(textDrawn(title)) << static_cast<int>(page);
        EXPECT_TRUE(registered(settingsCommand)) << static_cast<int>(page);
    }
    // The current language is highlighted on the language page; the settings row never is.
    useLanguage(6);
    show(ScreenState::Language);
    for (int i = 0; i < languageCount; ++i) EXPECT_TRUE(registered(60 + i));
    show(ScreenState::Settings);
    EXPECT_TRUE(registered(languageCommand));
    useLanguage(0);
    // The focused control is outlined in gold: the volume slider's row at (487, 318, 380, 38).
    focusedCommand = 354;
    const platform::PixelImage focused = paintToImage(1260, 810, [] { drawOverlayScreen(); });
    const std::uint32_t edge = focused.pixels[337 * 1260 + 486];
    EXPECT_EQ(edge & 0xFFFFFF, 0xFFC377u) << std::hex << edge;
    focusedCommand = -1;
    // Nothing is drawn for the game screen itself, and the page owns the frame's regions.
    screenState = ScreenState::Game;
    hitRegions.clear();
    paintCanvasToImage(1260, 810, [] { drawOverlayScreen(); });
    EXPECT_TRUE(hitRegions.empty());
}

TEST_F(OverlayPages, TournamentStateShowsTheOrganiserAndItsButtonsWork)
{
    startFrom(GameKind::Chess, GameMode::PlayPersona, "");
    currentTourney = Tourney{};
    currentResolved.revision = -1;
    tournamentTab = 0;
    quickSetup = 1;
    show(ScreenState::Tournament);
    for (CommandId tab = tourneyCommandBase + 1; tab <= tourneyCommandBase + 5; ++tab) EXPECT_TRUE(registered(tab));
    EXPECT_TRUE(registered(tourneyCommandBase)) << "Back";
    EXPECT_TRUE(registered(tourneyCommandBase + 9190)) << "the wizard of a new tournament";
    EXPECT_FALSE(registered(settingsCommand)) << "the organiser owns the page";
    // Its buttons through the window: the Matches tab, then Back to the game.
    ASSERT_TRUE(clickCommand(tourneyCommandBase + 2));
    EXPECT_EQ(tournamentTab, 1);
    show(ScreenState::Tournament);
    ASSERT_TRUE(clickCommand(tourneyCommandBase));
    EXPECT_EQ(screenState, ScreenState::Game);
}

TEST_F(OverlayPages, RowsFollowTheGameAndTheMode)
{
    struct Case {
        GameKind kind;
        std::int32_t mode;
        std::int32_t preset;
        std::vector<CommandId> shown;
        std::vector<CommandId> hidden;
    };
    const Case cases[] = {
        // Chess against the persona: side, level, meme openings; bullet presets 1..8.
        {GameKind::Chess, 0, 3, {332, 334, 335, 339, 53, 401, 408, 345}, {346, 420, 350, 430}},
        // Two players: the tournament button, no side or level; blitz presets 9..11, four columns wide.
        {GameKind::Chess, 1, 10, {430, 409, 411}, {332, 335, 53, 401}},
        // Shogi: seven time options, the handicap row, the Byoyomi slider under Custom.
        {GameKind::Shogi, 0, customTimePreset, {346, 420, 426, 350, 351, 356, 357}, {53, 401}},
        // Checkers custom: no Byoyomi slider, no handicap, no meme openings.
        {GameKind::Checkers, 0, customTimePreset, {345, 350, 351, 356}, {346, 357, 420, 53}},
        // Unlimited: no preset buttons and no sliders.
        {GameKind::Chess, 0, 0, {340, 352}, {350, 401, 409}},
    };
    for (const Case& c : cases) {
        startFrom(c.kind, GameMode::PlayPersona, "");
        newGameMode = c.mode;
        timePreset = c.preset;
        show(ScreenState::NewGame);
        for (const CommandId id : c.shown) EXPECT_TRUE(registered(id)) << static_cast<int>(c.kind) << " " << id;
        for (const CommandId id : c.hidden) EXPECT_FALSE(registered(id)) << static_cast<int>(c.kind) << " " << id;
    }
    // With up to four presets a button is 475 / 4 - 4 wide; with eight they share the row.
    startFrom(GameKind::Chess, GameMode::PlayPersona, "");
    for (const auto& [preset, width] : {std::pair{10, 475.0f / 4 - 4}, std::pair{3, 475.0f / 8 - 4}}) {
        timePreset = preset;
        show(ScreenState::NewGame);
        for (const HitRegion& region : hitRegions)
            if (region.command == 400 + preset) {
                EXPECT_FLOAT_EQ(region.width, width);
            }
    }
}

TEST_F(OverlayPages, SliderDrags)
{
    // The tracks run from x 487 to 867; the arrow rows' tracks start where the last frame put them.
    arrowTrackX = {457, 792, 457, 792};
    struct Case {
        int id;
        int x;
        const std::int32_t* value;
        std::int32_t expected;
    };
    customBaseSeconds = 600 + 17; // 10 minutes 17 seconds
    const Case cases[] = {
        {350, 400, &customBaseSeconds, 17},           // left of the track: 0 minutes, seconds kept
        {350, 487 + 190, &customBaseSeconds, 90 * 60 + 17},
        {351, 2000, &customBaseSeconds, 90 * 60 + 59}, // right of it: the maximum, minutes kept
        {351, 0, &customBaseSeconds, 90 * 60},
        {356, 867, &customIncrementSeconds, 60},
        {357, 487, &customByoyomiSeconds, 0},
        {354, 487 + 95, &volume, 25},
        {355, 300, &textSize, 18},
        {355, 867, &textSize, 32},
        {396, -50, &stickDeadZone, 8},
        {397, 900, &stickRepeatDelay, 600},
        {398, 487, &stickRepeatSpeed, 25},
        {600, 400, &arrowLevels[0], 10},              // left of the arrow track
        {600, 457 + 110, &arrowLevels[0], 100},
        {601, 792 + 30, &arrowLevels[1], 35},         // 30 / 110 of 18 steps rounds to 5: 35 %
        {602, 457 + 2000, &arrowLevels[2], 100},
        {603, 792 + 58, &arrowLevels[3], 55},
    };
    for (const Case& c : cases) {
        timePreset = 3;
        dragSlider(c.id, c.x);
        EXPECT_EQ(*c.value, c.expected) << c.id << " at " << c.x;
        const bool custom = c.id == 350 || c.id == 351 || c.id == 356 || c.id == 357;
        EXPECT_EQ(timePreset, custom ? customTimePreset : 3) << c.id;
        EXPECT_EQ(*c.value % (c.id >= 600 ? 5 : 1), 0);
    }
    // The volume slider switches sound back on; an id without a slider changes nothing.
    soundOff = 1;
    dragSlider(354, 600);
    EXPECT_EQ(soundOff, 0);
    const std::int32_t before = volume;
    dragSlider(352, 900);
    dragSlider(399, 900);
    EXPECT_EQ(volume, before);
}

TEST_F(OverlayPages, DraggingThroughTheWindowAndLosingTheCapture)
{
    startFrom(GameKind::Chess, GameMode::PlayPersona, "");
    show(ScreenState::Settings);
    // Press on the volume track, drag to its right end, lose the capture, keep moving.
    send(platform::WindowEventKind::MouseDown, 487 + 190, 318 + 19);
    EXPECT_EQ(volume, 50);
    send(platform::WindowEventKind::MouseMove, 867, 318 + 19);
    EXPECT_EQ(volume, 100);
    onCaptureLost(windowPointer);
    send(platform::WindowEventKind::MouseMove, 487, 318 + 19);
    EXPECT_EQ(volume, 100);
    send(platform::WindowEventKind::MouseUp, 487, 318 + 19);
    EXPECT_EQ(volume, 100);
    // An arrow row after the frame that drew it: its track starts at 457.
    show(ScreenState::Settings);
    EXPECT_FLOAT_EQ(arrowTrackX[0], 457);
    send(platform::WindowEventKind::MouseDown, 457 + 55, 684 + 14);
    send(platform::WindowEventKind::MouseUp, 457 + 55, 684 + 14);
    EXPECT_EQ(arrowLevels[0], 55);
}

TEST_F(OverlayPages, SegmentedRowsOnClicks)
{
    startFrom(GameKind::Shogi, GameMode::PlayPersona, "");
    struct Case {
        CommandId click;
        const std::int32_t* value;
        std::int32_t expected;
    };
    const Case cases[] = {
        {335 + 2, &difficulty, 2}, {332 + 2, &playAs, 2},   {420 + 3, &handicap, 3},
        {331, &newGameMode, 1},    {330, &newGameMode, 0},  {342, &timePreset, 10},
    };
    for (const Case& c : cases) {
        show(ScreenState::NewGame);
        ASSERT_TRUE(clickCommand(c.click)) << c.click;
        EXPECT_EQ(*c.value, c.expected) << c.click;
    }
    // The row below follows the category picked: the blitz presets now show.
    show(ScreenState::NewGame);
    EXPECT_TRUE(registered(409));
    EXPECT_TRUE(registered(411));
    show(ScreenState::Settings);
    ASSERT_TRUE(clickCommand(390 + 1));
    EXPECT_EQ(bestLineArrows, 1);
    ASSERT_TRUE(clickCommand(380 + 4));
    EXPECT_EQ(dialogueFrequency, 4);
}
} // namespace
