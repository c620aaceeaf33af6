// The KIF reader: moves, the handicap line and a custom start's board diagram.
#include "records/kif_record.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/kif_notation.h"
#include "records/record_lines.h"
#include "records/usi.h"

namespace {

constexpr std::string_view ideographicSpace = "　";
constexpr std::string_view dropMark = "打";
constexpr std::string_view sameSquare = "同";
constexpr std::string_view promotes = "成";
constexpr std::string_view declines = "不成";
constexpr std::string_view handicapHead = "手合割";
constexpr std::string_view evenGame = "平手";
constexpr std::string_view otherStart = "その他";
constexpr std::string_view variationHead = "変化";
constexpr std::string_view summaryHead = "まで";
constexpr std::array<std::string_view, 7> dropNames = {"歩", "香", "桂", "銀", "金", "角", "飛"};
constexpr std::string_view dropLetters = "PLNSGBR";

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

void skipPrefixes(std::string_view& text, std::string_view prefix)
{
    while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
}

// ---- The board diagram of a custom start ----------------------------------------------------

// Piece letters of the diagram's one-character names; the promoted ones also in two characters
// (成香) and the variants other programs write (王, 竜).
struct DiagramName {
    std::string_view name;
    char letter;
    bool promoted;
};
constexpr std::array<DiagramName, 20> diagramNames = {{
    {"歩", 'P', false}, {"香", 'L', false}, {"桂", 'N', false}, {"銀", 'S', false}, {"金", 'G', false},
    {"角", 'B', false}, {"飛", 'R', false}, {"玉", 'K', false}, {"王", 'K', false}, {"と", 'P', true},
    {"杏", 'L', true},  {"成香", 'L', true}, {"圭", 'N', true}, {"成桂", 'N', true}, {"全", 'S', true},
    {"成銀", 'S', true}, {"馬", 'B', true}, {"龍", 'R', true}, {"竜", 'R', true}, {"・", '.', false},
}};

struct Diagram {
    std::vector<std::string> ranks; // board-field ranks, top first
    std::string senteHand;          // the texts after 先手の持駒： and 後手の持駒：
    std::string goteHand;
    int sideLine = -1;              // side named by a 先手番 or 後手番 line, -1 none
};

// "|" nine cells "|" rank: each cell a side mark (blank or v) and a piece name or ・.
bool readDiagramRow(std::string_view row, std::string& rank)
{
    row.remove_prefix(1);
    int empty = 0;
    for (int cell = 0; cell < 9; ++cell) {
        if (row.empty() || (row[0] != ' ' && row[0] != 'v')) return false;
        const bool gote = row[0] == 'v';
        row.remove_prefix(1);
        const DiagramName* found = nullptr;
        for (const DiagramName& entry : diagramNames)
            if (row.starts_with(entry.name)) found = &entry;
        if (!found) return false;
        row.remove_prefix(found->name.size());
        if (found->letter == '.') {
            ++empty;
            continue;
        }
        if (empty > 0) rank += std::to_string(empty);
        empty = 0;
        if (found->promoted) rank.push_back('+');
        rank.push_back(gote ? static_cast<char>(found->letter - 'A' + 'a') : found->letter);
    }
    if (empty > 0) rank += std::to_string(empty);
    return row.starts_with("|");
}

// "なし", or piece names each followed by an optional count in kanji (歩十八, 角); names may be
// separated by blanks and ideographic spaces.
bool readHandNames(std::string_view text, bool sente, std::string& letters)
{
    if (text == "なし" || text.empty()) return true;
    for (;;) {
        skipPrefixes(text, " ");
        skipPrefixes(text, ideographicSpace);
        if (text.empty()) return true;
        const int kind = kifPrefixIndex(text, dropNames);
        if (kind < 0) return false;
        text.remove_prefix(dropNames[static_cast<std::size_t>(kind)].size());
        std::size_t count = 0;
        if (text.starts_with("十")) {
            count = 10;
            text.remove_prefix(std::string_view("十").size());
        }
        const int units = kifPrefixIndex(text, kifRankKanji);
        if (units >= 0) {
            count += static_cast<std::size_t>(units + 1);
            text.remove_prefix(kifRankKanji[static_cast<std::size_t>(units)].size());
        }
        // No side can hold more pieces of a kind than there are pawns.
        if (count > 18) return false;
        const char letter = dropLetters[static_cast<std::size_t>(kind)];
        letters.append(count == 0 ? 1 : count, sente ? letter : static_cast<char>(letter - 'A' + 'a'));
    }
}

// The diagram's line, when this is one: true when it was taken, ok false when it is malformed.
bool readDiagramLine(std::string_view line, Diagram& diagram, bool& ok)
{
    constexpr std::array<std::string_view, 2> senteHands = {"先手の持駒：", "下手の持駒："};
    constexpr std::array<std::string_view, 2> goteHands = {"後手の持駒：", "上手の持駒："};
    if (line.starts_with("|")) {
        std::string rank;
        ok = diagram.ranks.size() < 9 && readDiagramRow(line, rank);
        diagram.ranks.push_back(rank);
        return true;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        if (line.starts_with(senteHands[i])) {
            diagram.senteHand = line.substr(senteHands[i].size());
            return true;
        }
        if (line.starts_with(goteHands[i])) {
            diagram.goteHand = line.substr(goteHands[i].size());
            return true;
        }
    }
    if (line == "先手番" || line == "下手番" || line == "後手番" || line == "上手番") {
        diagram.sideLine = line == "先手番" || line == "下手番" ? 0 : 1;
        return true;
    }
    return false;
}

// The start position the diagram shows; handicapped sets gote to move unless a side line says.
bool diagramPosition(const Diagram& diagram, bool handicapped, std::string& rootText)
{
    if (diagram.ranks.size() != 9) return false;
    std::string hand;
    if (!readHandNames(diagram.senteHand, true, hand) || !readHandNames(diagram.goteHand, false, hand)) return false;
    std::string board;
    for (const std::string& rank : diagram.ranks) board += (board.empty() ? "" : "/") + rank;
    const int side = diagram.sideLine >= 0 ? diagram.sideLine : handicapped ? 1 : 0;
    rootText = board + "[" + hand + "] " + (side == 0 ? "w" : "b") + " - - 0 1";
    if (rootText == shogiStartText) rootText.clear();
    return true;
}

// ---- Move lines ----------------------------------------------------------------------------

enum class MoveLine { NotAMove, Skipped, Read, End, Failed };

// The ending a move line names in place of a move, -1 none.
int endingIn(std::string_view text)
{
    for (std::size_t i = 0; i < kifEndings.size(); ++i)
        if (contains(text, kifEndings[i].word)) return static_cast<int>(i);
    return -1;
}

MoveLine readMoveText(std::string_view text, std::string& previousTarget, std::string& move)
{
    std::string target;
    if (text.starts_with(sameSquare)) {
        if (previousTarget.empty()) return MoveLine::Failed;
        target = previousTarget;
        text.remove_prefix(sameSquare.size());
        skipPrefixes(text, ideographicSpace);
    } else {
        const int file = kifPrefixIndex(text, kifFileDigits);
        const std::string_view afterFile =
            file < 0 ? std::string_view() : text.substr(kifFileDigits[static_cast<std::size_t>(file)].size());
        const int rank = file < 0 ? -1 : kifPrefixIndex(afterFile, kifRankKanji);
        if (rank < 0) return endingIn(text) >= 0 ? MoveLine::End : MoveLine::Skipped;
        target = {static_cast<char>(106 - (file + 1)), static_cast<char>(58 - (rank + 1))};
        text = afterFile.substr(kifRankKanji[static_cast<std::size_t>(rank)].size());
    }
    previousTarget = target;

    if (contains(text, dropMark)) {
        const int kind = kifPrefixIndex(text, dropNames);
        if (kind < 0) return MoveLine::Failed;
        move = std::string{dropLetters[static_cast<std::size_t>(kind)], '@'} + target;
        return MoveLine::Read;
    }
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos || text.size() - open < 4) return MoveLine::Failed;
    const std::string_view piece = text.substr(0, open);
    // A name that begins with 成 is a promoted piece already; it cannot promote again.
    const bool promoting = piece.ends_with(promotes) && !piece.ends_with(declines) && !piece.starts_with(promotes);
    move = std::string{static_cast<char>(154 - text[open + 1]), static_cast<char>(106 - text[open + 2])} + target;
    if (promoting) move.push_back('+');
    return MoveLine::Read;
}

// A move line: blanks, a number, a blank, the move text.
MoveLine readMoveLine(std::string_view line, std::string& previousTarget, std::string& move)
{
    skipPrefixes(line, " ");
    std::size_t digits = 0;
    while (digits < line.size() && isAsciiDigit(line[digits])) ++digits;
    if (digits == 0 || digits >= line.size() || line[digits] != ' ') return MoveLine::NotAMove;
    line.remove_prefix(digits + 1);
    skipPrefixes(line, " ");
    return readMoveText(line, previousTarget, move);
}

// ---- Handicap and result lines ------------------------------------------------------------

// The name on a 手合割 line: after the colon, without the blanks around it.
std::string_view handicapName(std::string_view line)
{
    line.remove_prefix(handicapHead.size());
    for (const std::string_view colon : {std::string_view("："), std::string_view(":")})
        if (line.starts_with(colon)) line.remove_prefix(colon.size());
    for (;;) {
        const std::size_t before = line.size();
        skipPrefixes(line, " ");
        skipPrefixes(line, ideographicSpace);
        while (line.ends_with(' ')) line.remove_suffix(1);
        while (line.ends_with(ideographicSpace)) line.remove_suffix(ideographicSpace.size());
        if (line.size() == before) return line;
    }
}

// The closing line "まで64手で後手の勝ち": who won, or a draw; nothing for a suspended game.
RecordEnd summaryResult(std::string_view line)
{
    if (contains(line, "千日手") || contains(line, "持将棋") || contains(line, "引き分け")) return {GameResult::Draw};
    // In a handicap game sente is 下手 and gote 上手.
    std::int32_t side = -1;
    for (const std::string_view word : {"先手", "下手"})
        if (contains(line, word)) side = 0;
    for (const std::string_view word : {"後手", "上手"})
        if (contains(line, word)) side = side < 0 ? 1 : -2;
    if (side < 0) return {};
    if (contains(line, "勝ち")) return lossOf(1 - side, endFromPosition);
    if (contains(line, "負け")) return lossOf(side, endFromPosition);
    return {};
}

} // namespace

bool readKif(std::string_view text, ShogiRecord& record)
{
    record = ShogiRecord{};
    std::string& rootText = record.rootText;
    std::vector<std::string>& moves = record.moves;
    Diagram diagram;
    bool handicapped = false;
    bool other = false;
    int ending = -1;         // the ending word of the main line
    std::size_t endingAt = 0; // moves before it
    RecordEnd summary;
    std::string previousTarget;
    std::size_t start = 0;
    const auto refuse = [&](std::string reason) {
        record.refusal = std::move(reason);
        return false;
    };
    for (std::string_view line; nextRecordLine(text, start, "\r", line);) {
        if (line.empty()) continue;

        if (line.size() > 8 && line.starts_with(handicapHead)) {
            // The whole name decides: 右香落ち is not 香落ち.
            const std::string_view name = handicapName(line);
            rootText.clear();
            handicapped = other = false;
            if (name.empty() || name == evenGame) continue; // no name is an even game
            if (name == otherStart) {
                other = true; // the board diagram says
                continue;
            }
            for (const KifHandicap& handicap : kifHandicaps) {
                if (name == handicap.name) {
                    rootText = handicap.startText;
                    handicapped = true;
                }
            }
            if (!handicapped) return refuse("unknown handicap " + std::string(name));
            continue;
        }
        // The main line is complete before the first variation; variations are not read.
        if (line.starts_with(variationHead)) break;
        if (line.starts_with(summaryHead)) {
            summary = summaryResult(line);
            continue;
        }
        if (ending >= 0) continue; // nothing is played after the game's end
        bool diagramOk = true;
        if (readDiagramLine(line, diagram, diagramOk)) {
            if (!diagramOk) return refuse("a board diagram that cannot be read");
            continue;
        }
        std::string move;
        const MoveLine kind = readMoveLine(line, previousTarget, move);
        if (kind == MoveLine::Failed) return refuse("a move line that cannot be read: " + std::string(line));
        if (kind == MoveLine::End) {
            skipPrefixes(line, " ");
            ending = endingIn(line);
            endingAt = moves.size();
            continue;
        }
        if (kind != MoveLine::Read) continue;
        moves.push_back(std::move(move));
        if (moves.size() > maxRecordMoves) return refuse("more than 2000 moves");
    }
    if (!diagram.ranks.empty()) {
        if (!diagramPosition(diagram, handicapped, rootText)) return refuse("a board diagram that cannot be read");
    } else if (other) {
        return refuse("handicap その他 without a board diagram");
    }
    if (ending >= 0) {
        const KifEnding& word = kifEndings[static_cast<std::size_t>(ending)];
        record.end = endingResult(word.side, word.reason, shogiSideAfter(rootText, endingAt));
    }
    // The closing line names the winner outright; an ending word that disagrees loses its reason.
    if (summary.result != GameResult::Running && summary.result != record.end.result) record.end = summary;
    return true;
}

bool readKif(std::string_view text, std::string& rootText, std::vector<std::string>& moves)
{
    return readRootAndMoves(readKif, text, rootText, moves);
}
