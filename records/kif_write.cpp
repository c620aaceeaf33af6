// The KIF writer: the live game's current variation with its handicap name or board diagram.
#include "records/kif_record.h"

#include <algorithm>
#include <cstdio>

#include "core/board_coords.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "records/kif_notation.h"
#include "records/record_end.h"
#include "records/usi.h"

namespace {

constexpr std::string_view diagramFrame = "+---------------------------+\n";

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// The side's pieces in hand by kind, strongest first, each count after its name (金　歩三), or なし.
std::string handNames(const std::string& hand, bool sente)
{
    std::string names;
    for (const char kind : std::string_view("RBGSNLP")) {
        const char letter = sente ? kind : static_cast<char>(kind - 'A' + 'a');
        const auto count = static_cast<std::size_t>(std::count(hand.begin(), hand.end(), letter));
        if (count == 0) continue;
        if (!names.empty()) names += "　";
        names.append(kifPieceName(kind, false)).append(kifCountText(count));
    }
    return names.empty() ? "なし" : names;
}

std::string diagramCell(char piece, bool promoted)
{
    if (piece == '.') return " ・";
    std::string cell = isUpper(piece) ? " " : "v";
    const std::size_t index = kifPieceLetters.find(isUpper(piece) ? piece : static_cast<char>(piece - 'a' + 'A'));
    // One character per piece keeps the columns of the diagram aligned.
    if (promoted && index != std::string_view::npos) return cell + std::string(kifDiagramPromotedNames[index]);
    return cell + kifPieceName(piece, false);
}

std::string diagram(const PositionState& root)
{
    // Appends throughout: a literal joined to a fresh string trips a false -Wrestrict in g++ 12.
    std::string text = "後手の持駒：";
    text.append(handNames(root.hand, false)).append("\n");
    text += "  ９ ８ ７ ６ ５ ４ ３ ２ １\n";
    text += diagramFrame;
    for (int row = 0; row < 9; ++row) {
        text += "|";
        for (int column = 0; column < 9; ++column) {
            const auto cell = static_cast<std::size_t>(row * 9 + column);
            text += diagramCell(root.board[cell], root.promoted[cell] != 0);
        }
        text.append("|").append(kifRankKanji[static_cast<std::size_t>(row)]).append("\n");
    }
    text += diagramFrame;
    text.append("先手の持駒：").append(handNames(root.hand, true)).append("\n");
    if (root.sideToMove == 1) text += "後手番\n";
    return text;
}

// Full-width file digit and rank kanji of the internal square at move[at].
std::string targetText(const std::string& move, std::size_t at)
{
    const int file = 106 - move[at];
    const int rank = 58 - move[at + 1];
    if (file < 1 || file > 9 || rank < 1 || rank > 9) return "?";
    return std::string(kifFileDigits[static_cast<std::size_t>(file - 1)]) +
           std::string(kifRankKanji[static_cast<std::size_t>(rank - 1)]);
}

std::string moveLine(std::size_t number, const MoveNode& node, const PositionState& before, std::string_view previousTarget)
{
    const std::string& id = node.move.id;
    char numberText[24];
    std::snprintf(numberText, sizeof numberText, "%4zu ", number);
    std::string line = numberText;
    if (id.size() < 4) return line + "?\n";
    const std::string_view target = std::string_view(id).substr(2, 2);
    line += target == previousTarget ? "同　" : targetText(id, 2);
    if (id[1] == '@') return line + kifPieceName(id[0], false) + "打\n";
    const std::int32_t from = squareIndexAt(id, 9, 0);
    const auto cell = static_cast<std::size_t>(from < 0 ? 0 : from);
    line += from < 0 ? "?" : kifPieceName(before.board[cell], before.promoted[cell] != 0);
    if (id.back() == '+') line += "成";
    return line + "(" + std::to_string(106 - id[0]) + std::to_string(58 - id[1]) + ")\n";
}

const KifEnding* endingFor(EndingSide side, EndReason reason)
{
    for (const KifEnding& ending : kifEndings)
        if (ending.side == side && ending.reason == reason) return &ending;
    return nullptr;
}

// The line that ends the game in place of a move, when its reason has a word, and the closing
// line with the result ("まで64手で後手の勝ち").
std::string endLines(std::size_t moveCount, std::int32_t mover, bool handicap)
{
    const RecordEnd end = writtenGameEnd();
    if (end.result == GameResult::Running) return {};
    const KifEnding* ending = nullptr;
    std::string outcome;
    if (end.result == GameResult::Draw) {
        ending = endingFor(EndingSide::Draw, end.reason == endFromPosition ? endFromPosition : endAgreedDraw);
        outcome = ending->word;
    } else {
        const std::int32_t winner = winnerOf(end.result);
        // A perpetual check loses by the rules: the side to move wins by the other's foul.
        const EndReason reason = end.reason == endPerpetualCheck ? endFromPosition : end.reason;
        // Without a reason only the closing line tells the result.
        if (end.reason != endFromPosition || end.shown)
            ending = endingFor(winner == mover ? EndingSide::MoverWins : EndingSide::MoverLoses, reason);
        const std::array<std::string_view, 2> sides = handicap ? std::array<std::string_view, 2>{"下手", "上手"}
                                                               : std::array<std::string_view, 2>{"先手", "後手"};
        outcome.append(sides[static_cast<std::size_t>(winner)]).append("の勝ち");
    }
    std::string text;
    if (ending) {
        char number[24];
        std::snprintf(number, sizeof number, "%4zu ", moveCount + 1);
        text.append(number).append(ending->word).append("\n");
    }
    return text.append("まで").append(std::to_string(moveCount)).append("手で").append(outcome).append("\n");
}

} // namespace

std::string kifHandicapName(std::string_view rootText)
{
    if (rootText.empty() || rootText == shogiStartText) return "平手";
    // Only the whole start: a position that merely begins like one is written as its diagram.
    for (const KifHandicap& handicap : kifHandicaps)
        if (rootText == handicap.startText) return std::string(handicap.name);
    return {};
}

std::string writeKif()
{
    const std::vector<std::int32_t> line = currentLineNodes();
    std::string text = "#KIF version=2.0 encoding=UTF-8\n";
    const std::string handicap = kifHandicapName(rootText);
    if (!handicap.empty()) {
        text += "手合割：" + handicap + "\n";
    } else {
        text.append("手合割：平手\n").append(diagram(moveTree[0].position));
    }
    text += "手数----指手---------消費時間--\n";
    std::string_view previousTarget;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const MoveNode& node = moveTree[static_cast<std::size_t>(line[i])];
        const MoveNode& parent = moveTree[static_cast<std::size_t>(line[i - 1])];
        text += moveLine(i, node, parent.position, previousTarget);
        previousTarget = node.move.id.size() >= 4 ? std::string_view(node.move.id).substr(2, 2) : std::string_view();
    }
    const MoveNode& last = moveTree[static_cast<std::size_t>(line.back())];
    return text + endLines(line.size() - 1, last.position.sideToMove == 1 ? 1 : 0, !handicap.empty() && handicap != "平手");
}
