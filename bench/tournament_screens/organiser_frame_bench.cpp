// One full frame of the organiser screen at 1260 x 810 over a 512-entrant event, per tab and
// format, and of the quick-setup wizard's steps: the budget is 8 ms a frame.
#include <benchmark/benchmark.h>

#include <random>

#include "core/text_tables.h"
#include "core/text_util.h"
#include "core/tournament_screen_services.h"
#include "screens/tournament/organiser_screen.h"
#include "screens/tournament/tournament_commands.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/offscreen.h"
#include "tests/tournament/tourney_builders.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"

namespace {

void loadTexts()
{
    languageIndex = 0;
    uiTexts = {splitString(std::string(builtInTextSources.ui[0]), '|')};
    loadPracticeTexts();
    loadTournamentTexts();
    loadMiscTexts();
    loadGameTexts();
    setTextLanguage(0);
}

void paintFrames(benchmark::State& state)
{
    platform::PixelImage image = platform::makePixelImage(1260, 810);
    paintInto(image, drawTournamentScreen);
    for (auto _ : state) {
        paintInto(image, drawTournamentScreen);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

// arg 0: format; arg 1: tab; arg 2: 0 in play, 1 half played.
void organiserFrame(benchmark::State& state)
{
    loadTexts();
    const auto format = static_cast<TourneyFormat>(state.range(0));
    Tourney tourney = makeRoster(format, maxPlayers, format == TourneyFormat::Duals ? maxTeams : 0);
    if (format == TourneyFormat::Gauntlet) tourney.groups = 8;
    startTourney(tourney);
    if (state.range(2) != 0) {
        std::mt19937 random(1);
        playOut(tourney, random, static_cast<std::int32_t>(tourney.bouts.size() / 2));
    }
    currentTourney = std::move(tourney);
    currentResolved.revision = -1;
    ensureResolved();
    assignTables(currentTourney);
    tournamentTab = static_cast<std::int32_t>(state.range(1));
    paintFrames(state);
}
BENCHMARK(organiserFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The quick-setup wizard of an unstarted event of 512 players (Duals in 64 teams); arg 0: format,
// arg 1: step 0..3.
void wizardFrame(benchmark::State& state)
{
    loadTexts();
    const auto format = static_cast<TourneyFormat>(state.range(0));
    currentTourney = makeRoster(format, maxPlayers, format == TourneyFormat::Duals ? maxTeams : 0);
    currentResolved.revision = -1;
    tournamentTab = 0;
    quickSetup = 1;
    wizardStep = static_cast<std::int32_t>(state.range(1));
    paintFrames(state);
}
BENCHMARK(wizardFrame)->ArgsProduct({{0, 3}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

} // namespace
