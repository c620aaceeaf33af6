// The largest event of each format a tournament file holds: laying out its stages, playing it
// out round by round (a resolution after every round), one resolution of the finished event,
// which every commit and screen repeats, and writing and reading its tournament text with the
// undo log full, as every save, journal write and Link publication does.
#include <benchmark/benchmark.h>

#include "tests/tournament/tourney_builders.h"
#include "tournament/tourney_placements.h"
#include "tournament/tourney_text.h"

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
    state.SetLabel(std::string(formatLabel(tourney.format)) + ", " + std::to_string(tourney.bouts.size()) +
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

// Played out, with 40-character names, a 60-character title, every result in the log and the
// log then filled to its limit with corrections.
Tourney finishedLargestWithFullLog(TourneyFormat format)
{
    Tourney tourney = largestRoster(format);
    tourney.title = std::u16string(maxTitleChars, u'T');
    for (TourneyPlayer& player : tourney.players) player.name.resize(maxNameChars, u'n');
    for (TourneyTeam& team : tourney.teams) team.name.resize(maxNameChars, u't');
    startTourney(tourney);
    std::mt19937 random(1);
    playOut(tourney, random);
    for (std::size_t g = 0; g < tourney.games.size(); ++g) {
        const auto result = static_cast<std::int32_t>(tourney.games[g].result);
        if (result >= 0) tourney.log.push_back({LogKind::Result, static_cast<std::int32_t>(g), -1, result});
    }
    while (tourney.log.size() < static_cast<std::size_t>(maxLogEntries)) {
        TourneyLogEntry correction = tourney.log[tourney.log.size() % tourney.games.size()];
        correction.oldValue = correction.newValue;
        tourney.log.push_back(correction);
    }
    return tourney;
}

void setTextLabel(benchmark::State& state, const Tourney& tourney, std::size_t bytes)
{
    setLabel(state, tourney);
    state.counters["text_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void WriteLargestText(benchmark::State& state)
{
    const Tourney tourney = finishedLargestWithFullLog(static_cast<TourneyFormat>(state.range(0)));
    std::string text;
    for (auto _ : state) {
        text = writeTourney(tourney, false, false);
        benchmark::DoNotOptimize(text.data());
    }
    setTextLabel(state, tourney, text.size());
}
BENCHMARK(WriteLargestText)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void ReadLargestText(benchmark::State& state)
{
    const Tourney tourney = finishedLargestWithFullLog(static_cast<TourneyFormat>(state.range(0)));
    const std::string text = writeTourney(tourney, false, false);
    Tourney read;
    for (auto _ : state) {
        if (!readTourney(text, read)) state.SkipWithError("refused");
        benchmark::DoNotOptimize(read.games.data());
    }
    setTextLabel(state, tourney, text.size());
}
BENCHMARK(ReadLargestText)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
