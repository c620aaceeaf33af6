// Participant lists from any program: the import takes any bytes into an empty roster. What it
// adds stays within what the tournament text holds (names of 1 to 40 units, no formula left
// unguarded, at most 512 players and 64 teams, team indexes in range) and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/text_util.h"
#include "tournament/participant_import.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_text.h"

namespace {
void require(bool condition)
{
    if (!condition) std::abort();
}

bool startsAFormula(const std::u16string& name)
{
    return name.front() == u'=' || name.front() == u'+' || name.front() == u'@';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    currentTourney = Tourney{};
    currentResolved.revision = -1;
    const std::int32_t added = importParticipantsText(text);
    require(added == static_cast<std::int32_t>(currentTourney.players.size()));
    require(currentTourney.revision == 1);
    require(currentTourney.players.size() <= static_cast<std::size_t>(maxPlayers));
    require(currentTourney.teams.size() <= static_cast<std::size_t>(maxTeams));
    for (const TourneyPlayer& player : currentTourney.players) {
        require(!player.name.empty() && player.name.size() <= static_cast<std::size_t>(maxNameChars));
        require(!startsAFormula(player.name));
        require(utf8ToWide(toUtf8(player.name)) == player.name);
        require(player.team >= -1 && player.team < static_cast<std::int32_t>(currentTourney.teams.size()));
    }
    Tourney again;
    require(readTourney(writeTourney(currentTourney, false, false), again));
    again.revision = currentTourney.revision;
    require(again == currentTourney);
    return 0;
}
