#include "tournament/tourney_placements.h"

#include <algorithm>

#include "tournament/tourney_state.h"

namespace {
// A group's ranking beyond the champion fills places 2 to this.
constexpr std::int32_t lastRankedPlace = 8;

bool isDecided(const Resolved& resolved, std::int32_t bout)
{
    const BoutOutcome outcome = resolved.outcomes[static_cast<std::size_t>(bout)];
    return outcome == BoutOutcome::SideA || outcome == BoutOutcome::SideB;
}

void addPlace(std::vector<Placement>& places, std::int32_t place, std::int32_t entrant)
{
    if (entrant >= 0) places.push_back(Placement{place, entrant});
}

void addThirdPlaces(const Tourney& tourney, const Resolved& resolved, std::vector<Placement>& places)
{
    if (tourney.thirdPlaceBout >= 0) {
        if (!isDecided(resolved, tourney.thirdPlaceBout)) return;
        addPlace(places, 3, boutWinner(resolved, tourney.thirdPlaceBout));
        addPlace(places, 4, boutLoser(resolved, tourney.thirdPlaceBout));
        return;
    }
    if (tourney.lowerFinal >= 0) {
        addPlace(places, 3, boutLoser(resolved, tourney.lowerFinal));
        return;
    }
    // Without a match for it, the losers of the round before the final share third place.
    const std::int32_t semifinalRound = tourney.bouts[static_cast<std::size_t>(tourney.final)].round - 1;
    for (std::size_t i = 0; i < tourney.bouts.size(); ++i) {
        const Bout& bout = tourney.bouts[i];
        if (bout.stage == BoutStage::Bracket && bout.round == semifinalRound) {
            addPlace(places, 3, boutLoser(resolved, static_cast<std::int32_t>(i)));
        }
    }
}
} // namespace

std::int32_t championEntrant(const Tourney& tourney, const Resolved& resolved)
{
    if (!tourney.started || tourney.bouts.empty()) return -1;
    if (tourney.finalReset >= 0) {
        const bool resetVoid = resolved.outcomes[static_cast<std::size_t>(tourney.finalReset)] == BoutOutcome::Void;
        return boutWinner(resolved, resetVoid ? tourney.final : tourney.finalReset);
    }
    if (tourney.final >= 0) return boutWinner(resolved, tourney.final);
    if (resolved.groupRankings.size() == 1 && resolved.completedGroups[0] && !resolved.groupRankings[0].empty()) {
        return resolved.groupRankings[0].front();
    }
    return -1;
}

std::vector<Placement> finalPlacements(const Tourney& tourney, const Resolved& resolved)
{
    const std::int32_t champion = championEntrant(tourney, resolved);
    if (champion < 0) return {};
    std::vector<Placement> places{{1, champion}};
    if (tourney.final < 0) {
        const std::vector<std::int32_t>& ranking = resolved.groupRankings[0];
        for (std::int32_t place = 2; place <= lastRankedPlace && place <= static_cast<std::int32_t>(ranking.size()); ++place) {
            addPlace(places, place, ranking[static_cast<std::size_t>(place - 1)]);
        }
        return places;
    }
    const bool resetDecides = tourney.finalReset >= 0 && isDecided(resolved, tourney.finalReset);
    addPlace(places, 2, boutLoser(resolved, resetDecides ? tourney.finalReset : tourney.final));
    addThirdPlaces(tourney, resolved, places);
    return places;
}

bool tourneyFinished(const Tourney& tourney, const Resolved& resolved)
{
    if (championEntrant(tourney, resolved) < 0) return false;
    return std::none_of(resolved.outcomes.begin(), resolved.outcomes.end(),
                        [](BoutOutcome outcome) { return outcome == BoutOutcome::Pending; });
}

std::int32_t championEntrant()
{
    ensureResolved();
    return championEntrant(currentTourney, currentResolved);
}

std::vector<Placement> finalPlacements()
{
    ensureResolved();
    return finalPlacements(currentTourney, currentResolved);
}

bool tourneyFinished()
{
    ensureResolved();
    return tourneyFinished(currentTourney, currentResolved);
}
