#include "screens/game/play_texts.h"

#include <string>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/game/practice_positions.h"

namespace {
constexpr std::u16string_view selectSymbol = u"\u25A0 \u23CE";
// Lessons of each game in the lesson table: chess, checkers, shogi.
constexpr std::int32_t lessonsPerGame[3] = {6, 4, 4};

std::u16string number(long long n)
{
    return utf8ToWide(std::to_string(n));
}

std::u16string replaced(std::u16string text, std::u16string_view field, const std::u16string& value)
{
    const auto at = text.find(field);
    if (at != std::u16string::npos) text.replace(at, field.size(), value);
    return text;
}

// Fields of a position text separated by blanks.
std::int32_t halfmoveClock(const std::string& text, bool& known)
{
    std::size_t start = 0;
    int field = 0;
    known = false;
    std::int32_t value = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (field == 4) {
            const std::string part = text.substr(start, end - start);
            known = !part.empty() && part.size() < 7 && part.find_first_not_of("0123456789") == std::string::npos;
            if (known) value = std::stoi(part);
        }
        ++field;
        start = end + 1;
    }
    if (field < 6) known = false;
    return value;
}

std::u16string endFromPositionText()
{
    const PositionState& p = livePosition;
    if (!p.legalMoves.empty()) {
        if (p.cannotWin[0] && p.cannotWin[1]) return gameText(5);
        bool known = false;
        if (gameKind == GameKind::Chess && halfmoveClock(p.positionText, known) >= 100 && known) return gameText(7);
        return gameText(6);
    }
    // A side without a move in check is mated in every game; checkers has no check.
    if (gameKind == GameKind::Checkers) return gameText(30);
    if (p.inCheck) return gameText(3);
    return gameKind == GameKind::Chess ? gameText(4) : gameText(30);
}
} // namespace

std::u16string moveNumberLabel(std::int32_t node)
{
    const auto n = static_cast<std::int32_t>(pathToNode(node).size());
    if (n == 0) return u"0";
    if (gameKind == GameKind::Shogi) return number(n);
    const std::int32_t s = !moveTree.empty() && moveTree[0].hasPosition ? (moveTree[0].position.sideToMove == 1 ? 1 : 0) : 0;
    const std::int32_t m = n + s - 1;
    return number(m / 2 + 1) + (m % 2 == 0 ? u"." : u"…");
}

std::u16string resultReasonText()
{
    const EndReason e = livePosition.endReason;
    if (gameKind == GameKind::Shogi && livePosition.result == GameResult::Draw && e == endFromPosition)
        return u"千日手 · Sennichite ↔";
    if (e >= endThreefoldClaim) {
        if (e <= endPerpetualCheck) return tournamentText(e - 11);
        switch (e) {
        case endResignation: return gameText(8);
        case endAgreedDraw: return gameText(9);
        case endTimeForfeit: return uiText(37);
        case endTimeoutDraw: return gameText(5);
        default: return tournamentText(57);
        }
    }
    if (clockExpired) return uiText(37);
    if (gameKind == GameKind::Checkers && e == endCheckersMoveLimit) return gameText(7) + u" · 40 + 40";
    if (e > 0 && e < gameTextCount) return gameText(e);
    if (e == endFromPosition && manualEndReason != 0 && manualEndReason < gameTextCount)
        return gameText(static_cast<int>(manualEndReason));
    return endFromPositionText();
}

std::u16string reviewTitleText()
{
    if (!reviewQueue.empty() || pendingFollowUp != 0) return uiText(32) + u" …";
    if (lessonIndex >= 0 && practiceKind >= 6) {
        const std::u16string text = replaced(miscText(128), u"{k}", number(lessonsPerGame[static_cast<int>(gameKind)]));
        return replaced(text, u"{n}", number(lessonNumberInGame(lessonIndex)));
    }
    switch (practiceKind) {
    case 1: return gameText(44);
    case 2: return gameText(51);
    case 3: return practiceText(2);
    case 4: return practiceText(3);
    case 5: return practiceText(4);
    case 6: return practiceText(5);
    case 7: return practiceText(6);
    default: return findBestMoveActive ? gameText(44) : miscText(58);
    }
}

std::u16string keyActionLabel(std::int32_t action)
{
    switch (action) {
    case 0: return uiText(16);
    case 1: return uiText(17);
    case 2: return uiText(7);
    case 3: return uiText(6);
    case 4: return uiText(5);
    case 5: return uiText(4);
    case 6: return uiText(18);
    case 7: return u"‹";
    case 8: return u"›";
    case 9: return u"|‹";
    case 10: return u"›|";
    case 11: return gameText(43);
    case 12: return gameText(45);
    case 13: return practiceText(56);
    case 14: return uiText(29);
    case 15: return std::u16string(selectSymbol);
    case 16: return miscText(0);
    default: return {};
    }
}

std::u16string padActionLabel(std::int32_t action)
{
    switch (action) {
    case 0: return std::u16string(selectSymbol);
    case 1: return uiText(29);
    case 2: return u"⇄";
    case 3: return uiText(16);
    case 4: return u"‹";
    case 5: return u"›";
    case 6: return uiText(6);
    case 7: return gameText(45);
    case 8: return uiText(18);
    case 9: return u"▤  " + practiceText(11);
    default: return {};
    }
}
