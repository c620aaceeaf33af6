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

// One letter in lower case, for the alphabets with cases of the program's languages: Latin
// (with its accented letters), Greek and Cyrillic. Other characters stay as they are.
char16_t lowerCase(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= u'\u00C0' && c <= u'\u00DE' && c != u'\u00D7') ||
        (c >= u'\u0391' && c <= u'\u03AB' && c != u'\u03A2') || (c >= u'\u0410' && c <= u'\u042F'))
        return static_cast<char16_t>(c + 0x20);
    if (c >= u'\u0400' && c <= u'\u040F') return static_cast<char16_t>(c + 0x50);
    if (c == u'\u0178') return u'\u00FF';
    // Latin Extended-A pairs an upper-case letter at an even code with its lower case after it,
    // except between U+0138 and U+0148, and from U+0179 on, where the pairs start at odd codes.
    if (c >= u'\u0100' && c <= u'\u017E' && c != u'\u0130' && c != u'\u0138' && c != u'\u0149') {
        const bool oddPairs = (c >= u'\u0139' && c <= u'\u0148') || c >= u'\u0179';
        if ((c % 2 == 1) == oddPairs) return static_cast<char16_t>(c + 1);
    }
    return c;
}

bool sameNameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return lowerCase(x) == lowerCase(y); });
}

template <typename Entries> bool hasNamed(const Entries& entries, std::u16string_view name)
{
    const std::u16string stored = cleanName(name, maxNameChars);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const auto& entry) { return sameNameIgnoringCase(entry.name, stored); });
}
} // namespace

bool rosterHasPlayerNamed(const Tourney& tourney, std::u16string_view name)
{
    return hasNamed(tourney.players, name);
}

bool rosterHasTeamNamed(const Tourney& tourney, std::u16string_view name)
{
    return hasNamed(tourney.teams, name);
}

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
