// The largest event of each format a tournament file holds: laying out its stages, playing it
// out round by round (a resolution after every round), and one resolution of the finished event,
// which every commit and screen repeats.
#include <benchmark/benchmark.h>

#include "tests/tournament/tourney_builders.h"
#include "tournament/tourney_placements.h"

namespace {

// Knockout and Blood Rounds of 512; Gauntlet of 512 in the 16 groups that fit, with 8 places
// each going on to a knockout; Duals of 64 teams of 8 in one group, with a knockout after it.
Tourney largestRoster(TourneyFormat format)
{
    Tourney tourney = format == TourneyFormat::Duals ? makeRoster(format, maxPlayers, maxTeams) : makeRoster(format, maxPlayers);
    tourney.thirdPlace = 1;
    tourney.advance = maxAdvance;
    tourney.groups = format == TourneyFormat::Gauntlet ? maxGroups : 1;
    tourney.teamSize = 8;
    return tourney;
}

Tourney startedLargest(TourneyFormat format)
{
    Tourney tourney = largestRoster(format);
    startTourney(tourney);
    return tourney;
}

void setLabel(benchmark::State& state, const Tourney& tourney)
{
    const char* const names[] = {"Knockout", "BloodRounds", "Gauntlet", "Duals"};
    state.SetLabel(std::string(names[static_cast<int>(tourney.format)]) + ", " + std::to_string(tourney.bouts.size()) +
                   " bouts, " + std::to_string(tourney.games.size()) + " games");
}

void StartLargest(benchmark::State& state)
{
    const Tourney roster = largestRoster(static_cast<TourneyFormat>(state.range(0)));
    Tourney tourney;
    for (auto _ : state) {
        tourney = roster;
        if (!startTourney(tourney)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(tourney.bouts.data());
    }
    setLabel(state, tourney);
}
BENCHMARK(StartLargest)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void PlayOutLargest(benchmark::State& state)
{
    const Tourney started = startedLargest(static_cast<TourneyFormat>(state.range(0)));
    Tourney tourney;
    for (auto _ : state) {
        tourney = started;
        std::mt19937 random(1);
        const Resolved resolution = playOut(tourney, random);
        benchmark::DoNotOptimize(championEntrant(tourney, resolution));
    }
    setLabel(state, tourney);
}
BENCHMARK(PlayOutLargest)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void ResolveFinishedLargest(benchmark::State& state)
{
    Tourney tourney = startedLargest(static_cast<TourneyFormat>(state.range(0)));
    std::mt19937 random(1);
    playOut(tourney, random);
    Resolved resolution;
    for (auto _ : state) {
        resolve(tourney, resolution);
        benchmark::DoNotOptimize(resolution.outcomes.data());
    }
    setLabel(state, tourney);
}
BENCHMARK(ResolveFinishedLargest)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
