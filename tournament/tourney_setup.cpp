#include "tournament/tourney_setup.h"

#include <algorithm>
#include <array>

#include "core/text_tables.h"
#include "tournament/fill_placeholders.h"
#include "tournament/tourney_stages.h"
#include "tournament/tourney_state.h"

namespace {
// miscText of the setup page's sentence, by SetupCode.
constexpr std::array<int, 5> setupMessageTexts{66, 61, 64, 63, 62};

bool isActive(const TourneyPlayer& player)
{
    return player.present && !player.withdrawn;
}

bool hasGroupStage(const Tourney& tourney, std::int32_t entrants)
{
    if (tourney.format == TourneyFormat::Gauntlet) return true;
    return isTeamTourney(tourney) && tourney.groups > 0 && entrants >= 3;
}

std::int32_t smallestGroup(const std::vector<std::vector<std::int32_t>>& groups)
{
    std::size_t smallest = groups.front().size();
    for (const auto& group : groups) smallest = std::min(smallest, group.size());
    return static_cast<std::int32_t>(smallest);
}

// Places per group that go on to the knockout; 0 when there is none.
std::int32_t advancingPlaces(const Tourney& tourney, const std::vector<std::vector<std::int32_t>>& groups)
{
    const std::int32_t places = std::min(tourney.advance, smallestGroup(groups));
    const auto count = static_cast<std::int32_t>(groups.size());
    return places > 0 && count * places > 1 ? places : 0;
}

// Whether a group stage of this many groups, with the knockout after it, fits the limits of a
// group's size and of the bouts a tournament file holds.
bool groupStageFits(const Tourney& tourney, std::int32_t entrants, std::int32_t groupCount)
{
    const std::vector<std::vector<std::int32_t>> groups = dealGroups(entrants, groupCount);
    std::int64_t bouts = 0;
    for (const auto& group : groups) {
        const auto size = static_cast<std::int64_t>(group.size());
        if (size > maxGroupSize) return false;
        bouts += size * (size - 1) / 2;
    }
    const std::int32_t places = advancingPlaces(tourney, groups);
    if (places > 0) {
        const std::int32_t size = bracketSize(groupCount * places);
        bouts += size - 1;
        if (tourney.thirdPlace && size >= 4) bouts += 1;
    }
    return bouts <= maxBouts;
}

std::int32_t fewestGroupsThatFit(const Tourney& tourney, std::int32_t entrants, std::int32_t mostGroups)
{
    const std::int32_t fewest = (entrants + maxGroupSize - 1) / maxGroupSize;
    for (std::int32_t groups = fewest; groups <= mostGroups; ++groups) {
        if (groupStageFits(tourney, entrants, groups)) return groups;
    }
    return fewest;
}

void buildGroupStage(Tourney& tourney, const std::vector<std::int32_t>& entrants,
                     const std::vector<std::vector<std::int32_t>>& groups)
{
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::vector<std::int32_t>& members = groups[g];
        const auto size = static_cast<std::int32_t>(members.size());
        const auto schedule = roundRobinSchedule(size);
        for (std::size_t r = 0; r < schedule.size(); ++r) {
            for (const auto& [u, v] : schedule[r]) {
                if (u >= size || v >= size) continue; // a rest round
                addBout(tourney, BoutStage::Group, static_cast<std::int32_t>(r), static_cast<std::int32_t>(g),
                        sourceSeed, entrants[static_cast<std::size_t>(members[static_cast<std::size_t>(u)])],
                        sourceSeed, entrants[static_cast<std::size_t>(members[static_cast<std::size_t>(v)])]);
            }
        }
    }
    const std::int32_t places = advancingPlaces(tourney, groups);
    if (places == 0) return;
    // All group winners first, in group order, then all runners-up, and so on.
    std::vector<BracketEntry> entries;
    for (std::int32_t p = 0; p < places; ++p) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            entries.push_back(BracketEntry{groupPlaceSource(static_cast<std::int32_t>(g), p), -1});
        }
    }
    const BracketRounds bracket = buildKnockoutBracket(tourney, entries, BoutStage::Bracket);
    tourney.final = bracket.back().front();
    if (tourney.thirdPlace) addThirdPlaceBout(tourney, bracket);
}
} // namespace

std::vector<std::int32_t> activeEntrants(const Tourney& tourney)
{
    std::vector<std::int32_t> entrants;
    if (!isTeamTourney(tourney)) {
        for (std::size_t p = 0; p < tourney.players.size(); ++p) {
            if (isActive(tourney.players[p])) entrants.push_back(static_cast<std::int32_t>(p));
        }
        return entrants;
    }
    for (std::size_t t = 0; t < tourney.teams.size(); ++t) {
        if (tourney.teams[t].withdrawn) continue;
        const bool fielded = std::any_of(tourney.players.begin(), tourney.players.end(), [&](const TourneyPlayer& player) {
            return player.team == static_cast<std::int32_t>(t) && isActive(player);
        });
        if (fielded) entrants.push_back(static_cast<std::int32_t>(t));
    }
    return entrants;
}

SetupCheck checkSetup(const Tourney& tourney)
{
    SetupCheck check;
    check.players = static_cast<std::int32_t>(tourney.players.size());
    for (const TourneyPlayer& player : tourney.players) {
        check.present += player.present ? 1 : 0;
        check.withdrawnCount += player.withdrawn ? 1 : 0;
        check.active += isActive(player) ? 1 : 0;
    }
    check.entrants = static_cast<std::int32_t>(activeEntrants(tourney).size());
    if (isTeamTourney(tourney)) check.teamCount = check.entrants;
    if (check.active < 2) {
        check.code = SetupCode::TooFewPlayers;
        return check;
    }
    if (isTeamTourney(tourney) && check.entrants < 2) {
        check.code = SetupCode::TooFewTeams;
        return check;
    }
    if (!hasGroupStage(tourney, check.entrants)) return check;
    check.groupsUsed = std::max(1, tourney.groups);
    const std::int32_t mostGroups = std::max(1, check.entrants / 2);
    if (tourney.groups > mostGroups) {
        check.code = SetupCode::TooManyGroups;
        check.needed = 2 * check.groupsUsed;
        check.limit = mostGroups;
    } else if (!groupStageFits(tourney, check.entrants, check.groupsUsed)) {
        check.code = SetupCode::GroupTooLarge;
        check.limit = fewestGroupsThatFit(tourney, check.entrants, mostGroups);
    }
    return check;
}

std::u16string setupMessage(const SetupCheck& check)
{
    const auto code = static_cast<std::size_t>(check.code);
    const bool groupCode = check.code == SetupCode::GroupTooLarge || check.code == SetupCode::TooManyGroups;
    return fillPlaceholders(miscText(setupMessageTexts.at(code)),
                            {{u"{r}", check.players},
                             {u"{c}", check.present},
                             {u"{w}", check.withdrawnCount},
                             {u"{e}", groupCode ? check.entrants : check.active},
                             {u"{t}", check.teamCount},
                             {u"{g}", check.code == SetupCode::GroupTooLarge ? check.limit : check.groupsUsed},
                             {u"{n}", check.needed}});
}

bool startTourney(Tourney& tourney)
{
    const std::vector<std::int32_t> entrants = activeEntrants(tourney);
    const SetupCheck check = checkSetup(tourney);
    tourneySetupStatus = check.code;
    if (check.code != SetupCode::Ready) return false;
    tourney.bouts.clear();
    tourney.games.clear();
    tourney.log.clear();
    tourney.final = -1;
    tourney.finalReset = -1;
    tourney.thirdPlaceBout = -1;
    tourney.lowerFinal = -1;
    const auto count = static_cast<std::int32_t>(entrants.size());
    if (hasGroupStage(tourney, count)) {
        const std::vector<std::vector<std::int32_t>> groups = dealGroups(count, check.groupsUsed);
        for (const auto& group : groups) {
            if (group.size() < 2 || group.size() > static_cast<std::size_t>(maxGroupSize)) {
                tourneySetupStatus = SetupCode::GroupTooLarge;
                return false;
            }
        }
        buildGroupStage(tourney, entrants, groups);
    } else {
        std::vector<BracketEntry> entries;
        for (std::int32_t e : entrants) entries.push_back(BracketEntry{sourceSeed, e});
        const BracketRounds bracket = buildKnockoutBracket(tourney, entries, BoutStage::Bracket);
        tourney.final = bracket.back().front();
        if (tourney.format == TourneyFormat::BloodRounds) {
            buildLowerBracketAndFinals(tourney, bracket);
        } else if (tourney.thirdPlace) {
            addThirdPlaceBout(tourney, bracket);
        }
    }
    tourney.started = 1;
    tourney.revision += 1;
    return true;
}
