#include "tournament/tourney_exports.h"

#include "core/text_tables.h"
#include "core/text_util.h"
#include "tournament/html_escape.h"
#include "tournament/tourney_labels.h"
#include "tournament/tourney_standings.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"

namespace {
constexpr std::string_view csvHeader = "round,table,board,white,black,result\n";

// practiceText ids.
constexpr int tournamentWordText = 21;
constexpr int roundText = 28;
constexpr int tableText = 29;
constexpr int pointsWordText = 31;
constexpr int pairingsText = 66;
constexpr int nameText = 70;
// tournamentText id.
constexpr int signaturesText = 42;

constexpr int signatureRows = 60;

constexpr std::string_view htmlHead =
    "<!DOCTYPE html><meta charset=utf-8><title>";
constexpr std::string_view htmlStyle =
    "</title><style>body{font:14px sans-serif}table{border-collapse:collapse;margin:8px 0}"
    "td,th{border:1px solid #444;padding:3px 8px}.sheet{page-break-before:always}</style>";

// The player's name as entered, without the screen's marks for AI players and withdrawals.
std::u16string plainName(std::int32_t player)
{
    if (player < 0 || static_cast<std::size_t>(player) >= currentTourney.players.size()) return playerLabel(player);
    return currentTourney.players[static_cast<std::size_t>(player)].name;
}

bool startsAFormula(char first)
{
    return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r';
}

void appendStandings(std::string& out)
{
    const std::int32_t groups = groupCount(currentTourney);
    for (std::int32_t g = 0; g < groups; ++g) {
        out += "<h2>" + htmlEscape(groupLabel(g)) + "</h2><table><tr><th>#<th>" + htmlEscape(practiceText(nameText)) +
               "<th>" + htmlEscape(practiceText(pointsWordText)) + "<th>W<th>D<th>L</tr>";
        int place = 1;
        for (const StandingsRow& row : poolRows(currentTourney, currentResolved, g)) {
            out += "<tr><td>" + std::to_string(place++) + "<td>" + htmlEscape(entrantLabel(row.entrant)) + "<td>" +
                   htmlEscape(pointsText(row.points)) + "<td>" + std::to_string(row.wins) + "<td>" +
                   std::to_string(row.draws) + "<td>" + std::to_string(row.losses) + "</tr>";
        }
        out += "</table>";
    }
}

void appendPairings(std::string& out)
{
    out += "<h2>" + htmlEscape(practiceText(pairingsText)) + "</h2><table><tr><th>" +
           htmlEscape(practiceText(roundText)) + "<th>" + htmlEscape(practiceText(tableText)) + "<th><th><th></tr>";
    for (std::size_t b = 0; b < currentTourney.bouts.size(); ++b) {
        const auto [a, bSide] = currentResolved.pairs[b];
        if (a == entrantBye && bSide == entrantBye) continue;
        const BoutOutcome outcome = currentResolved.outcomes[b];
        std::string winner;
        if (outcome == BoutOutcome::SideA) winner = htmlEscape(entrantLabel(a));
        if (outcome == BoutOutcome::SideB) winner = htmlEscape(entrantLabel(bSide));
        out += "<tr><td>" + htmlEscape(boutCaption(static_cast<std::int32_t>(b))) + "<td><td>" +
               htmlEscape(entrantLabel(a)) + "<td>" + htmlEscape(entrantLabel(bSide)) + "<td>" + winner + "</tr>";
    }
    out += "</table>";
}

void appendSignatureSheets(std::string& out)
{
    for (const std::int32_t g : tabledGames()) {
        const TourneyGame& game = currentTourney.games[static_cast<std::size_t>(g)];
        out += "<div class=sheet><h2>" + htmlEscape(boutCaption(game.bout)) + toUtf8(u" \u00B7 ") +
               htmlEscape(practiceText(tableText)) + " " + std::to_string(game.table) + "</h2><p>" +
               htmlEscape(playerLabel(game.white)) + toUtf8(u" \u2014 ") + htmlEscape(playerLabel(game.black)) +
               "</p><table>";
        for (int n = 1; n <= signatureRows; ++n) {
            out += "<tr><td>" + std::to_string(n) + "<td style=width:180px><td style=width:180px></tr>";
        }
        out += "</table><p>" + htmlEscape(tournamentText(signaturesText)) +
               ": ________________ &nbsp; ________________</p></div>";
    }
}
} // namespace

std::string csvField(std::u16string_view text)
{
    const std::string utf8 = toUtf8(text);
    std::string field = "\"";
    if (!utf8.empty() && startsAFormula(utf8.front())) field += '\'';
    for (const char c : utf8) {
        if (c == '"') field += '"';
        field += c;
    }
    field += '"';
    return field;
}

std::string resultsCsvText()
{
    ensureResolved();
    std::string out(csvHeader);
    for (std::size_t i = 0; i < currentTourney.games.size(); ++i) {
        const TourneyGame& game = currentTourney.games[i];
        if (game.bout < 0) continue;
        const TourneyResult result = effectiveResult(currentTourney, static_cast<std::int32_t>(i));
        // The result is the program's own token, as it stands; the formula guard is for names.
        out += csvField(boutCaption(game.bout)) + "," + std::to_string(game.table) + "," +
               std::to_string(game.board + 1) + "," + csvField(plainName(game.white)) + "," +
               csvField(plainName(game.black)) + "," + toUtf8(resultText(result)) + "\n";
    }
    return out;
}

std::string tourneyHtmlText()
{
    ensureResolved();
    const std::u16string title = currentTourney.title.empty() ? practiceText(tournamentWordText) : currentTourney.title;
    const std::string escapedTitle = htmlEscape(title);
    std::string out(htmlHead);
    out += escapedTitle;
    out += htmlStyle;
    out += "<h1>" + escapedTitle + "</h1>";
    appendStandings(out);
    appendPairings(out);
    appendSignatureSheets(out);
    return out;
}

bool exportResultsCsv(const std::filesystem::path& path)
{
    return writeFileAtomically(path, resultsCsvText(), false);
}

bool exportTourneyHtml(const std::filesystem::path& path)
{
    return writeFileAtomically(path, tourneyHtmlText(), false);
}
