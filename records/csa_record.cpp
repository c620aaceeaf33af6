#include "records/csa_record.h"

#include <array>

#include "core/board_coords.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "records/record_lines.h"

namespace {

constexpr std::string_view pieceLetters = "PLNSGBRK";
constexpr std::array<std::string_view, 8> plainCodes = {"FU", "KY", "KE", "GI", "KI", "KA", "HI", "OU"};
constexpr std::array<std::string_view, 8> promotedCodes = {"TO", "NY", "NK", "NG", "KI", "UM", "RY", "OU"};
// What a board cell of a position block may hold: the letters of "PLNSGBRKPLNSBR", the last six promoted.
constexpr std::array<std::string_view, 14> boardCodes = {"FU", "KY", "KE", "GI", "KI", "KA", "HI",
                                                         "OU", "TO", "NY", "NK", "NG", "UM", "RY"};
constexpr std::string_view boardLetters = "PLNSGBRKPLNSBR";
constexpr std::size_t firstPromotedCode = 8;
// What a hand or a drop may hold.
constexpr std::size_t handCodeCount = 7;
constexpr std::string_view tokenPrefix = "csa:";

int codeIndex(std::string_view code, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (boardCodes[i] == code) return static_cast<int>(i);
    return -1;
}

char toLower(char c)
{
    return static_cast<char>(c - 'A' + 'a');
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// CSA digits of an internal square (file 154 - f, rank 106 - r), and the internal square of CSA
// digits: the map is its own inverse.
std::string csaSquare(char file, char rank)
{
    return {static_cast<char>(154 - file), static_cast<char>(106 - rank)};
}

std::string moveLine(const MoveNode& node, const PositionState& before)
{
    const std::string& id = node.move.id;
    std::string line = before.sideToMove == 1 ? "-" : "+";
    if (id.size() < 4) return line + "\n";
    if (id[1] == '@') return line + "00" + csaSquare(id[2], id[3]) + csaPieceCode(id[0], false) + "\n";
    const std::int32_t from = squareIndexAt(id, 9, 0);
    const auto cell = static_cast<std::size_t>(from < 0 ? 0 : from);
    const bool promoted = (from >= 0 && before.promoted[cell] != 0) || id.back() == '+';
    line += csaSquare(id[0], id[1]) + csaSquare(id[2], id[3]);
    return line + (from < 0 ? "??" : csaPieceCode(before.board[cell], promoted)) + "\n";
}

// Groups of four characters: two square digits (not looked at) and a piece code.
void readHand(std::string_view text, bool sente, std::string& letters)
{
    for (std::size_t at = 0; at + 4 <= text.size(); at += 4) {
        const int index = codeIndex(text.substr(at + 2, 2), handCodeCount);
        if (index >= 0) letters.push_back(sente ? boardLetters[index] : toLower(boardLetters[index]));
    }
}

// Nine cells of three characters; false for a piece code outside the board codes.
bool readRank(std::string_view text, std::string& rank)
{
    int empty = 0;
    for (std::size_t cell = 0; cell < 9; ++cell) {
        const std::string_view piece = cell * 3 < text.size() ? text.substr(cell * 3, 3) : std::string_view();
        if (piece.empty() || (piece[0] != '+' && piece[0] != '-')) {
            ++empty;
            continue;
        }
        const int index = codeIndex(piece.substr(1), boardCodes.size());
        if (index < 0) return false;
        if (empty > 0) rank += std::to_string(empty);
        empty = 0;
        if (static_cast<std::size_t>(index) >= firstPromotedCode) rank.push_back('+');
        const char letter = boardLetters[static_cast<std::size_t>(index)];
        rank.push_back(piece[0] == '+' ? letter : toLower(letter));
    }
    if (empty > 0) rank += std::to_string(empty);
    return true;
}

// A move line "+7776FU": a drop in internal form, or a token; nothing for a line that is no move.
void readMoveLine(std::string_view line, std::vector<std::string>& moves)
{
    if (line.size() < 7 || line[1] < '0' || line[1] > '9') return;
    const std::string target = csaSquare(line[3], line[4]);
    const std::string_view code = line.substr(5, 2);
    if (line.substr(1, 2) == "00") {
        const int index = codeIndex(code, handCodeCount);
        if (index >= 0) moves.push_back(std::string{boardLetters[static_cast<std::size_t>(index)], '@'} + target);
        return;
    }
    moves.push_back(std::string(tokenPrefix) + csaSquare(line[1], line[2]) + target + std::string(code));
}

} // namespace

std::string csaPieceCode(char letter, bool promoted)
{
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    const std::size_t index = pieceLetters.find(upper);
    if (index == std::string_view::npos) return "??";
    return std::string(promoted ? promotedCodes[index] : plainCodes[index]);
}

std::string csaPositionBlock(const PositionState& position)
{
    std::string text;
    for (int row = 0; row < 9; ++row) {
        text.append("P").append(std::to_string(row + 1));
        for (int column = 0; column < 9; ++column) {
            const auto cell = static_cast<std::size_t>(row * 9 + column);
            const char piece = position.board[cell];
            if (piece == '.') {
                text += " * ";
            } else {
                text.append(isUpper(piece) ? "+" : "-").append(csaPieceCode(piece, position.promoted[cell] != 0));
            }
        }
        text += "\n";
    }
    for (const bool sente : {true, false}) {
        std::string line;
        for (const char letter : position.hand)
            if (isUpper(letter) == sente) line.append("00").append(csaPieceCode(letter, false));
        if (!line.empty()) text += (sente ? "P+" : "P-") + line + "\n";
    }
    return text + (position.sideToMove == 1 ? "-\n" : "+\n");
}

std::string writeCsa()
{
    std::string text = "V2.2\nN+\nN-\n";
    text += rootText.empty() ? "PI\n+\n" : csaPositionBlock(moveTree[0].position);
    const std::vector<std::int32_t> line = currentLineNodes();
    for (std::size_t i = 1; i < line.size(); ++i)
        text += moveLine(moveTree[static_cast<std::size_t>(line[i])], moveTree[static_cast<std::size_t>(line[i - 1])].position);
    return text;
}

bool readCsa(std::string_view text, std::string& rootText, std::vector<std::string>& moves)
{
    rootText.clear();
    moves.clear();
    std::array<std::string, 9> ranks;
    std::string senteHand, goteHand;
    bool ranksSeen = false, standardStart = false;
    int side = 0;
    std::size_t start = 0;
    for (std::string_view line; nextRecordLine(text, start, " \r", line);) {
        if (line.empty()) continue;
        const char first = line[0];
        // Game information, comments, names, times and the version.
        if (first == '$' || first == '\'' || first == 'N' || first == 'T' || first == 'V') continue;
        if (line.size() == 1) {
            if (first == '+' || first == '-') side = first == '+' ? 0 : 1;
            if (first == '%') break;
            continue;
        }
        if (line.starts_with("PI")) {
            standardStart = true;
        } else if (first == 'P' && line[1] >= '1' && line[1] <= '9') {
            ranks[static_cast<std::size_t>(line[1] - '1')] = line.substr(2);
            ranksSeen = true;
        } else if (line.starts_with("P+")) {
            senteHand += line.substr(2);
        } else if (line.starts_with("P-")) {
            goteHand += line.substr(2);
        } else if (first == '+' || first == '-') {
            readMoveLine(line, moves);
            if (moves.size() > maxRecordMoves) return false;
        } else if (first == '%') {
            break;
        }
    }
    if (!ranksSeen || standardStart) return true;

    std::string board;
    for (const std::string& rankText : ranks) {
        std::string rank;
        if (!readRank(rankText, rank)) return false;
        board += (board.empty() ? "" : "/") + rank;
    }
    std::string hand;
    readHand(senteHand, true, hand);
    readHand(goteHand, false, hand);
    rootText = board + "[" + hand + "] " + (side == 0 ? "w" : "b") + " - - 0 1";
    return true;
}

std::string csaTokenToMove(std::string_view token)
{
    // Tokens always have ten characters; a shorter or longer "csa:" text is no move.
    if (!token.starts_with(tokenPrefix) || token.size() != 10) return std::string(token);
    std::string move(token.substr(4, 4));
    const std::string_view code = token.substr(8);
    if (move[1] == '@') return move;
    const std::int32_t from = squareIndexAt(move, 9, 0);
    const bool arrivesPromoted = codeIndex(code, boardCodes.size()) >= static_cast<int>(firstPromotedCode);
    // An unpromoted piece that arrives promoted has promoted now.
    if (arrivesPromoted && from >= 0 && livePosition.promoted[static_cast<std::size_t>(from)] == 0) move.push_back('+');
    return move;
}
