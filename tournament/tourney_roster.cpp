#include "tournament/tourney_roster.h"

#include <algorithm>

#include "core/text_tables.h"
#include "core/text_util.h"
#include "tournament/tourney_stages.h"
#include "tournament/tourney_state.h"

namespace {
// practiceText "Team".
constexpr int teamWordText = 71;

void rosterChanged()
{
    currentTourney.revision += 1;
    journalAndPublish();
}

void appendTeam(std::u16string name)
{
    TourneyTeam team;
    team.name = std::move(name);
    team.colour = static_cast<std::int32_t>(currentTourney.teams.size()) % maxTeamColours;
    currentTourney.teams.push_back(std::move(team));
}

std::int32_t smallestTeam()
{
    std::vector<std::int32_t> sizes(currentTourney.teams.size(), 0);
    for (const TourneyPlayer& player : currentTourney.players) {
        if (player.team >= 0 && player.team < static_cast<std::int32_t>(sizes.size())) {
            ++sizes[static_cast<std::size_t>(player.team)];
        }
    }
    return static_cast<std::int32_t>(std::min_element(sizes.begin(), sizes.end()) - sizes.begin());
}

// "A" to "Z", then "AA", "AB", ... so that every made-up team name stays a plain letter name.
std::u16string teamLetters(std::int32_t index)
{
    std::u16string letters;
    for (std::int32_t n = index + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char16_t>(u'A' + (n - 1) % 26));
    }
    return letters;
}
} // namespace

void addPlayer(std::u16string_view name)
{
    std::u16string cleaned = cleanName(name, maxNameChars);
    if (cleaned.empty() || currentTourney.started || currentTourney.players.size() >= static_cast<std::size_t>(maxPlayers)) {
        return;
    }
    TourneyPlayer player;
    player.name = std::move(cleaned);
    if (isTeamTourney(currentTourney) && !currentTourney.teams.empty()) player.team = smallestTeam();
    currentTourney.players.push_back(std::move(player));
    rosterChanged();
}

void addTeam(std::u16string_view name)
{
    std::u16string cleaned = cleanName(name, maxNameChars);
    if (cleaned.empty() || currentTourney.started || currentTourney.teams.size() >= static_cast<std::size_t>(maxTeams)) {
        return;
    }
    appendTeam(std::move(cleaned));
    rosterChanged();
}

void autoTeams(std::int32_t count)
{
    // Moving players between teams once matches exist would seat them for the wrong team.
    if (currentTourney.started) return;
    const auto players = static_cast<std::int32_t>(currentTourney.players.size());
    const std::int32_t teams = std::min(std::max(2, std::min(count, players)), maxTeams);
    while (static_cast<std::int32_t>(currentTourney.teams.size()) < teams) {
        const auto index = static_cast<std::int32_t>(currentTourney.teams.size());
        appendTeam(practiceText(teamWordText) + u" " + teamLetters(index));
    }
    for (std::int32_t i = 0; i < players; ++i) {
        currentTourney.players[static_cast<std::size_t>(i)].team = serpentineSlot(i, teams);
    }
    rosterChanged();
}
