#include "records/html_record.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/text_util.h"
#include "core/text_tables.h"
#include "records/position_text.h"
#include "records/record_end.h"
#include "records/usi.h"
#include "tournament/html_escape.h"

namespace {
constexpr const char* pageHead =
    "</title><style>body{font:14px sans-serif;margin:24px}table{border-collapse:collapse;margin:10px 0}"
    "td,th{border:1px solid #444;padding:3px 10px;text-align:left}th{background:#eee}.c{color:#555;font-size:12px}"
    ".sign td{height:34px;width:220px}</style>";
constexpr const char* clockHeading = "<th>\u23F1";
constexpr const char* clockCell = "<td class=c>";
constexpr int resultText = 75;
constexpr int moveText = 76;
constexpr int noteText = 77;
constexpr int youText = 0;
constexpr int drawText = 13;       // uiText
constexpr int winsText = 14;       // uiText
constexpr int clockExpiredText = 37; // uiText
constexpr int resignText = 8;      // gameText
constexpr int agreedDrawText = 9;  // gameText
constexpr int declarationText = 93; // tournamentText
constexpr char16_t personaName[] = u"Tovrin";

struct Move {
    std::string notation; // escaped
    std::string clock;    // the mover's clock after the move, empty when it ran out or there is none
};

// The game text of a side's word: White and Black in chess, Black and White in checkers, Sente and Gote in shogi.
std::u16string sideWord(std::int32_t side)
{
    static constexpr int words[3][2] = {{1, 2}, {2, 1}, {35, 36}};
    return gameText(words[static_cast<int>(gameKind)][side]);
}

std::string clockText(std::int64_t ms)
{
    if (ms < 1) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(ms / 60000), static_cast<long long>(ms / 1000 % 60));
    return text;
}

std::u16string playerName(std::int32_t side, const std::array<std::u16string, 2>& linkNames)
{
    if (matchSeats[seatLinkGame] >= 0 || matchSeats[seatEngineMatch] >= 0) return linkNames[static_cast<std::size_t>(side)];
    if (gameMode != GameMode::PlayPersona) return sideWord(side);
    return side == aiSide ? std::u16string(personaName) : gameText(youText);
}

// A result a record stated and the board does not show: who won and, when the record said, why.
std::u16string statedResultText(const RecordEnd& end)
{
    const std::int32_t winner = winnerOf(end.result);
    std::u16string text = winner < 0 ? uiText(drawText) : sideWord(winner) + u" " + uiText(winsText);
    std::u16string reason;
    if (end.reason == endResignation) reason = gameText(resignText);
    if (end.reason == endAgreedDraw) reason = gameText(agreedDrawText);
    if (end.reason == endTimeForfeit || end.reason == endTimeoutDraw) reason = uiText(clockExpiredText);
    if (end.reason == endEnteringKing) reason = tournamentText(declarationText);
    return reason.empty() ? text : text + u" \u00B7 " + reason;
}

// The start position as the players know it: FEN with a legal move number, SFEN for shogi.
std::string startText()
{
    if (gameKind == GameKind::Shogi) return positionToSfen(rootText);
    return gameKind == GameKind::Chess ? withLegalMoveNumber(rootText) : rootText;
}

std::string moveTable(const std::vector<Move>& moves, std::int32_t firstMover, bool clocks)
{
    std::string table = "<table><tr><th>#<th>";
    if (gameKind == GameKind::Shogi) {
        table += "<th>" + htmlEscape(miscText(moveText)) + (clocks ? clockHeading : "") + "</tr>";
        for (std::size_t k = 0; k < moves.size(); ++k) {
            const bool side0 = (firstMover + static_cast<std::int32_t>(k)) % 2 == 0;
            table += "<tr><td>" + std::to_string(k + 1) + "<td>" + (side0 ? "\u2617" : "\u2616") + "<td>" + moves[k].notation;
            if (clocks) table += clockCell + moves[k].clock;
            table += "</tr>";
        }
        return table + "</table>";
    }
    table += htmlEscape(sideWord(0)) + (clocks ? clockHeading : "") + "<th>" + htmlEscape(sideWord(1)) + (clocks ? clockHeading : "") + "</tr>";
    auto cell = [&](const Move& move) { return "<td>" + move.notation + (clocks ? clockCell + move.clock : std::string()); };
    std::size_t k = 0;
    int number = 1;
    if (firstMover == 1 && !moves.empty()) {
        // The second side opens: its move stands alone in the first row.
        table += std::string("<tr><td>1<td>\u2026") + (clocks ? "<td>" : "") + cell(moves[0]) + "</tr>";
        k = 1;
        number = 2;
    }
    for (; k < moves.size(); k += 2, ++number) {
        table += "<tr><td>" + std::to_string(number) + cell(moves[k]);
        if (k + 1 < moves.size()) table += cell(moves[k + 1]);
        else table += clocks ? "<td><td>" : "<td>";
        table += "</tr>";
    }
    return table + "</table>";
}
} // namespace

std::string writeHtmlRecord(const std::array<std::u16string, 2>& linkNames)
{
    const std::vector<std::int32_t> line = currentLineNodes();
    const MoveNode& root = moveTree[0];
    const std::int32_t firstMover = root.hasPosition && root.position.sideToMove == 1 ? 1 : 0;
    std::vector<Move> moves;
    bool clocks = false;
    for (std::size_t k = 1; k < line.size(); ++k) {
        const MoveNode& node = moveTree[static_cast<std::size_t>(line[k])];
        const std::size_t mover = static_cast<std::size_t>((firstMover + static_cast<std::int32_t>(k) - 1) % 2);
        clocks = clocks || node.clock[0] > 0 || node.clock[1] > 0;
        moves.push_back({htmlEscape(utf8ToWide(node.move.notation)), clockText(node.clock[mover])});
    }

    const std::string title = htmlEscape(uiText(static_cast<int>(gameKind) + 1));
    const std::string first = htmlEscape(sideWord(0));
    const std::string second = htmlEscape(sideWord(1));
    const RecordEnd stated = statedLineEnd();
    const std::u16string result = livePosition.result != GameResult::Running ? resultReasonText()
                                  : stated.result != GameResult::Running   ? statedResultText(stated)
                                                                           : u"*";
    std::string page = "<!DOCTYPE html><meta charset=utf-8><title>" + title + pageHead;
    page += "<h1>" + title + "</h1><table><tr><th>" + first + "<td>" + htmlEscape(playerName(0, linkNames)) + "</tr><tr><th>" +
            second + "<td>" + htmlEscape(playerName(1, linkNames)) + "</tr><tr><th>" + htmlEscape(miscText(resultText)) + "<td>" +
            htmlEscape(result) + "</tr>";
    if (!rootText.empty()) page += "<tr><th>FEN / SFEN<td>" + htmlEscape(utf8ToWide(startText())) + "</tr>";
    page += "</table>";
    page += moveTable(moves, firstMover, clocks);
    page += "<table class=sign><tr><th>" + first + "<td></tr><tr><th>" + second + "<td></tr></table>";
    page += "<p class=c>" + htmlEscape(miscText(noteText)) + "</p>";
    return page;
}
