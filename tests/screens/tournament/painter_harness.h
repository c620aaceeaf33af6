// Runs a tournament painter on a transparent image of the canvas size and keeps what it left:
// the pixels it drew and the hit regions it registered. Events are installed as the organiser
// sees them after a start: resolved, tables numbered.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/live_game.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/tournament/tournament_widgets.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/offscreen.h"
#include "shell/pending_hooks.h"
#include "tests/tournament/tourney_builders.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"

struct PaintedFrame {
    platform::PixelImage image;
    std::vector<HitRegion> regions;

    bool drewAt(int x, int y) const
    {
        return (image.pixels[static_cast<std::size_t>(y * image.width + x)] >> 24) != 0;
    }
    // No pixel outside the box (grown by margin) was touched.
    bool drewOnlyInside(float x, float y, float w, float h, float margin = 1) const
    {
        for (int py = 0; py < image.height; ++py)
            for (int px = 0; px < image.width; ++px) {
                const bool inside = px >= x - margin && px < x + w + margin && py >= y - margin && py < y + h + margin;
                if (!inside && drewAt(px, py)) return false;
            }
        return true;
    }
    bool registered(CommandId command) const
    {
        return std::any_of(regions.begin(), regions.end(), [&](const HitRegion& r) { return r.command == command; });
    }
    const HitRegion* region(CommandId command) const
    {
        for (const HitRegion& r : regions)
            if (r.command == command) return &r;
        return nullptr;
    }
};

// The events the layout tests walk: every format at 2 or a few, 9, 64 and the most entrants.
struct EventSize {
    TourneyFormat format;
    std::int32_t players;
    std::int32_t teams;
};
inline constexpr EventSize eventSizes[] = {
    {TourneyFormat::Knockout, 2, 0},    {TourneyFormat::Knockout, 9, 0},    {TourneyFormat::Knockout, 64, 0},
    {TourneyFormat::Knockout, maxPlayers, 0}, {TourneyFormat::BloodRounds, 2, 0}, {TourneyFormat::BloodRounds, 9, 0},
    {TourneyFormat::BloodRounds, 64, 0}, {TourneyFormat::BloodRounds, maxPlayers, 0}, {TourneyFormat::Gauntlet, 2, 0},
    {TourneyFormat::Gauntlet, 9, 0},    {TourneyFormat::Gauntlet, 64, 0},   {TourneyFormat::Duals, 8, 2},
    {TourneyFormat::Duals, 36, 9},      {TourneyFormat::Duals, 256, maxTeams}};

// The event of that size before the start (stage 0), in play (1) or played out (2); a large
// Gauntlet is split into groups.
inline Tourney eventAt(const EventSize& size, int stage)
{
    Tourney tourney = makeRoster(size.format, size.players, size.teams);
    if (size.format == TourneyFormat::Gauntlet && size.players > 32) tourney.groups = 4;
    if (stage > 0) startTourney(tourney);
    if (stage == 2) {
        std::mt19937 random(static_cast<unsigned>(size.players));
        playOut(tourney, random);
    }
    return tourney;
}

inline std::string eventName(const EventSize& size, int stage)
{
    return std::string(formatLabel(size.format)) + " " + std::to_string(size.players) + " stage " +
           std::to_string(stage);
}

inline PaintedFrame paintFrame(const std::function<void()>& painter, int width = 1260, int height = 810)
{
    hitRegions.clear();
    PaintedFrame frame;
    frame.image = paintToImage(width, height, painter);
    frame.regions = hitRegions;
    return frame;
}

class TournamentPainters : public ::testing::Test {
protected:
    void SetUp() override
    {
        languageIndex = 0;
        setTextLanguage(0);
        // Every language's buttons, as the start-up loader keeps them, without its dialogue files.
        uiTexts.clear();
        for (const std::string_view text : builtInTextSources.ui) uiTexts.push_back(splitString(std::string(text), '|'));
        loadPracticeTexts();
        loadTournamentTexts();
        loadMiscTexts();
        loadGameTexts();
        matchSeats.fill(-1);
        resultFlashGame = -1;
        resultFlashTick = 0;
        forfeitChoiceGame = -1;
        followingRemoteTourney = 0;
        hoveredCommand = -1;
    }

    static void install(Tourney tourney)
    {
        currentTourney = std::move(tourney);
        currentResolved.revision = -1;
        ensureResolved();
        assignTables(currentTourney);
        currentResolved.revision = -1;
        ensureResolved();
    }

    static void installStarted(TourneyFormat format, std::int32_t players, std::int32_t teams = 0)
    {
        Tourney tourney = makeRoster(format, players, teams);
        ASSERT_TRUE(startTourney(tourney));
        install(std::move(tourney));
    }

    // The first game of any bout.
    static std::int32_t firstGame()
    {
        for (const Bout& bout : currentTourney.bouts)
            if (!bout.games.empty()) return bout.games[0];
        return -1;
    }

    // The first game of the first bout of the stage.
    static std::int32_t firstGameOf(BoutStage stage)
    {
        for (const Bout& bout : currentTourney.bouts)
            if (bout.stage == stage && !bout.games.empty()) return bout.games[0];
        return -1;
    }
};
