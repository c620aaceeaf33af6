#include "tournament/tourney_text.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

#include "core/text_util.h"

namespace {
using Fields = std::initializer_list<std::int64_t>;

std::int64_t number(auto value)
{
    return static_cast<std::int64_t>(value);
}

void appendFields(std::string& out, std::string_view keyword, Fields fields)
{
    out += keyword;
    for (const std::int64_t value : fields) {
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out += ' ';
        out.append(digits, end);
    }
}

void appendLine(std::string& out, std::string_view keyword, Fields fields)
{
    appendFields(out, keyword, fields);
    out += '\n';
}

// Names are cleaned as the reader cleans them, so that no name can break a line or add one.
void appendNamedLine(std::string& out, std::string_view keyword, Fields fields, const std::u16string& name,
                     std::int32_t maximum)
{
    appendFields(out, keyword, fields);
    out += ' ';
    out += toUtf8(cleanTourneyName(name, static_cast<std::size_t>(maximum)));
    out += '\n';
}

void writeSettings(std::string& out, const Tourney& t, bool templateText)
{
    appendLine(out, "settings",
               {number(t.format), t.groups, t.advance, t.boards, t.teamSize, t.scoring, t.tieBreakOrder,
                number(t.tiedDualRule), t.linkGames, number(t.livePolicy), t.thirdPlace != 0,
                !templateText && t.started != 0, number(t.gameKind), t.timeControl});
}

void writeRoster(std::string& out, const Tourney& t, bool templateText)
{
    if (!t.title.empty()) appendNamedLine(out, "title", {}, t.title, maxTitleChars);
    for (const TourneyTeam& team : t.teams) {
        const std::int64_t captain = templateText ? -1 : team.captain;
        appendNamedLine(out, "team", {team.colour, captain, !templateText && team.withdrawn != 0}, team.name, maxNameChars);
    }
    if (templateText) return;
    for (const TourneyPlayer& p : t.players) {
        appendNamedLine(out, "player", {p.team, p.withdrawn != 0, p.present != 0}, p.name, maxNameChars);
    }
    for (std::size_t p = 0; p < t.players.size(); ++p) {
        if (t.players[p].aiLevel != 0) appendLine(out, "ai", {number(p), t.players[p].aiLevel});
    }
}

void writeStages(std::string& out, const Tourney& t, bool publicText)
{
    appendLine(out, "final", {t.final, t.finalReset, t.thirdPlaceBout, t.lowerFinal});
    for (const Bout& b : t.bouts) {
        appendLine(out, "bout",
                   {number(b.stage), b.round, b.group, b.sourceA, b.sourceB, b.seedA, b.seedB, b.entrantA, b.entrantB,
                    b.decision, b.conditional != 0});
    }
    for (const TourneyGame& g : t.games) {
        appendLine(out, "game",
                   {g.bout, g.board, g.white, g.black, g.swapped != 0, g.table, number(g.result), g.revision, g.live != 0,
                    !publicText && g.disputed != 0});
    }
    for (std::size_t g = 0; g < t.games.size(); ++g) {
        if (t.games[g].gote) appendLine(out, "gote", {number(g)});
    }
    if (publicText) return;
    for (const TourneyLogEntry& e : t.log) appendLine(out, "log", {number(e.kind), e.index, e.oldValue, e.newValue});
}
} // namespace

std::string writeTourney(const Tourney& tourney, bool publicText, bool templateText)
{
    std::string body;
    // Room for the busiest lines, so that a large event is written without regrowing.
    body.reserve(64 * (tourney.players.size() + tourney.bouts.size() + tourney.games.size()) + 24 * tourney.log.size());
    writeSettings(body, tourney, templateText);
    writeRoster(body, tourney, templateText);
    if (!templateText && tourney.started) writeStages(body, tourney, publicText);
    // Every line ends in LF, so the lines are counted by them.
    const auto lines = static_cast<std::int64_t>(std::count(body.begin(), body.end(), '\n'));
    std::string out;
    out.reserve(body.size() + 48);
    appendFields(out, tourneyTextMagic, {tourneyTextVersion});
    out += ' ';
    appendLine(out, tourneyLineCountWord, {lines});
    out += body;
    return out;
}
