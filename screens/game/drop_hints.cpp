// The shogi drop practice: why a drop from the hand is refused, and the card that says so.
#include "screens/game/drop_hints.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "shell/pending_painters.h"

namespace {
constexpr std::int32_t firstHandSquare = 81; // P, L, N, S, G, B, R
constexpr std::int32_t handPawn = 81;
constexpr std::int32_t handLance = 82;
constexpr std::int32_t handKnight = 83;
constexpr std::int32_t lastHandSquare = 87;
constexpr std::int32_t shogiWidth = 9;
constexpr std::int32_t shogiCells = 81;

constexpr std::int32_t reasonTwoPawns = 3;
constexpr std::int32_t reasonNoMoveLeft = 4;
constexpr std::int32_t reasonPawnDropMate = 5;
constexpr std::int32_t reasonCheckNotAnswered = 6;
constexpr std::int32_t pickPieceHint = 2;

// The rule's Japanese name, by reason 3..6; it stays Japanese in every language.
constexpr std::u16string_view ruleTerms[] = {u"二歩 · nifu", u"行き所のない駒", u"打ち歩詰め", u"王手 · ōte"};
// Piece names by the order P, L, N, S, G, B, R, K.
constexpr std::string_view pieceOrder = "PLNSGBRK";
constexpr std::u16string_view pieceNames[] = {u"歩 · fu", u"香 · kyōsha", u"桂 · keima", u"銀 · gin",
                                              u"金 · kin", u"角 · kaku",    u"飛 · hisha", u"玉 · gyoku"};
constexpr std::u16string_view promotedNames[] = {u"と · tokin", u"杏 · narikyō", u"圭 · narikei", u"全 · narigin",
                                                 u"金 · kin",   u"馬 · uma",     u"龍 · ryū",     u"王 · ō"};
} // namespace

std::u16string dropHintText(std::int32_t i)
{
    const auto language = static_cast<std::size_t>(languageIndex >= 0 && languageIndex < languageCount ? languageIndex : 0);
    if (i < 0 || i >= dropHintWordCount) return {};
    return utf8ToWide(dropHintWords[language][static_cast<std::size_t>(i)]);
}

std::u16string dropHintCardText()
{
    if (dropHintReason >= reasonTwoPawns && dropHintReason <= reasonCheckNotAnswered)
        return std::u16string(ruleTerms[dropHintReason - reasonTwoPawns]) + u"\n" + dropHintText(dropHintReason);

    const std::int32_t square = selectedSquare;
    std::size_t piece = pieceOrder.size();
    bool promotedPiece = false;
    const bool fromHand = square >= firstHandSquare && square <= lastHandSquare;
    if (fromHand) {
        piece = static_cast<std::size_t>(square - firstHandSquare);
    } else if (square >= 0 && square < shogiCells && static_cast<std::size_t>(square) < livePosition.board.size()) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(livePosition.board[static_cast<std::size_t>(square)])));
        piece = pieceOrder.find(letter);
        promotedPiece = livePosition.promoted[static_cast<std::size_t>(square)] != 0;
    }
    if (piece >= pieceOrder.size()) return dropHintText(pickPieceHint);

    std::set<std::int32_t> targets;
    for (const LegalMove& move : livePosition.legalMoves) {
        if (move.from == square) targets.insert(move.to);
    }
    std::u16string text(promotedPiece ? promotedNames[piece] : pieceNames[piece]);
    if (fromHand) text += u"  ·  打つ";
    return text + u"\n" + uiText(41) + u"   " + utf8ToWide(std::to_string(targets.size()));
}

std::int32_t dropRefusalReason(std::int32_t fromSquare, std::int32_t toSquare)
{
    const std::string& board = livePosition.board;
    if (fromSquare < firstHandSquare || fromSquare > lastHandSquare || toSquare < 0 || toSquare >= shogiCells ||
        board.size() < static_cast<std::size_t>(shogiCells) || board[static_cast<std::size_t>(toSquare)] != '.')
        return 0;
    const bool first = livePosition.sideToMove == 0;
    const std::int32_t row = toSquare / shogiWidth;
    const std::int32_t farRow = first ? row : shogiWidth - 1 - row; // rows from the mover's far edge
    if (((fromSquare == handPawn || fromSquare == handLance) && farRow == 0) || (fromSquare == handKnight && farRow < 2))
        return reasonNoMoveLeft;
    const std::int32_t check = livePosition.inCheck ? reasonCheckNotAnswered : 0;
    if (fromSquare != handPawn) return check;

    const char ownPawn = first ? 'P' : 'p';
    for (std::int32_t cell = toSquare % shogiWidth; cell < shogiCells; cell += shogiWidth) {
        if (board[static_cast<std::size_t>(cell)] == ownPawn && !livePosition.promoted[static_cast<std::size_t>(cell)])
            return reasonTwoPawns;
    }
    if (check != 0) return check;
    const std::int32_t front = first ? toSquare - shogiWidth : toSquare + shogiWidth;
    if (front < 0 || front >= shogiCells) return 0;
    return board[static_cast<std::size_t>(front)] == (first ? 'k' : 'K') ? reasonPawnDropMate : 0;
}
