#include "tournament/participant_import.h"

#include <system_error>

#include "core/text_util.h"
#include "platform/files.h"
#include "tournament/tourney_roster.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_text.h"

namespace {
// A name a spreadsheet would run as a formula gets an apostrophe; a leading "-" stays, as it
// begins many ordinary names in lists.
bool needsFormulaGuard(std::u16string_view name)
{
    return !name.empty() && (name.front() == u'+' || name.front() == u'=' || name.front() == u'@');
}

std::u16string participantName(const std::string& cell)
{
    std::u16string name = cleanTourneyName(utf8ToWide(cell), maxNameChars);
    if (!needsFormulaGuard(name)) return name;
    // Cut first so that the apostrophe keeps within what the tournament text holds.
    return u"'" + cleanTourneyName(name, maxNameChars - 1);
}

// The index of the team of that exact name, made when missing; -1 when no team can be made.
std::int32_t teamNamed(const std::u16string& name)
{
    std::vector<TourneyTeam>& teams = currentTourney.teams;
    for (std::size_t t = 0; t < teams.size(); ++t) {
        if (teams[t].name == name) return static_cast<std::int32_t>(t);
    }
    if (teams.size() >= static_cast<std::size_t>(maxTeams)) return -1;
    TourneyTeam team;
    team.name = name;
    team.colour = static_cast<std::int32_t>(teams.size()) % maxTeamColours;
    teams.push_back(std::move(team));
    return static_cast<std::int32_t>(teams.size()) - 1;
}

// Adds the line's player unless the roster is full or already has the name; counts the names
// offered and added.
void addParticipant(const std::vector<std::string>& cells, ParticipantImport& report)
{
    const std::u16string name = participantName(cells.front());
    if (name.empty() || name == u"Name" || name == u"name") return;
    ++report.offered;
    if (currentTourney.players.size() >= static_cast<std::size_t>(maxPlayers) ||
        rosterHasPlayerNamed(currentTourney, name))
        return;
    ++report.added;
    TourneyPlayer player;
    player.name = name;
    if (cells.size() >= 2) {
        const std::u16string team = participantName(cells[1]);
        if (!team.empty()) player.team = teamNamed(team);
    }
    currentTourney.players.push_back(std::move(player));
}
} // namespace

std::vector<std::string> participantCells(std::string_view line)
{
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if ((c == ',' || c == ';') && !quoted) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

ParticipantImport readParticipantList(std::string_view text)
{
    ParticipantImport report;
    if (currentTourney.started || text.size() > maxParticipantFileBytes) {
        report.refused = true;
        return report;
    }
    if (text.starts_with(utf8ByteOrderMark)) text.remove_prefix(utf8ByteOrderMark.size());
    // Past the roster's limit the lines are still read, only to count what could not be added.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        addParticipant(participantCells(line), report);
    }
    currentTourney.revision += 1;
    journalAndPublish();
    return report;
}

ParticipantImport readParticipantFile(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (currentTourney.started || error || size > maxParticipantFileBytes) return ParticipantImport{.refused = true};
    // A file that cannot be read adds nobody; the revision still rises.
    return readParticipantList(platform::readRegularFile(path).value_or(std::string{}));
}

std::int32_t importParticipantsText(std::string_view text)
{
    return readParticipantList(text).added;
}

std::int32_t importParticipantsCsv(const std::filesystem::path& path)
{
    return readParticipantFile(path).added;
}
