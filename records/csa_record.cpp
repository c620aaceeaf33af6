#include "records/csa_record.h"

#include <algorithm>
#include <array>

#include "core/board_coords.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "records/record_lines.h"
#include "records/usi.h"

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

// ---- Reading ------------------------------------------------------------------------------------

// The start position the P lines build: a piece letter (upper case sente, "." empty) and a
// promoted flag per cell, the pieces in hand.
struct CsaBoard {
    std::string cells = std::string(81, '.');
    std::array<std::uint8_t, 81> promoted{};
    std::string senteHand, goteHand;
    std::array<bool, 2> restInHand{}; // 00AL: every piece not placed goes to that side's hand
};

// The cell of a CSA square (file from the right, rank from the top), -1 off the board.
int csaCell(char file, char rank)
{
    if (file < '1' || file > '9' || rank < '1' || rank > '9') return -1;
    return (rank - '1') * 9 + ('9' - file);
}

void placePiece(CsaBoard& board, int cell, bool sente, int code)
{
    const char letter = boardLetters[static_cast<std::size_t>(code)];
    board.cells[static_cast<std::size_t>(cell)] = sente ? letter : toLower(letter);
    board.promoted[static_cast<std::size_t>(cell)] = code >= static_cast<int>(firstPromotedCode) ? 1 : 0;
}

CsaBoard standardBoard()
{
    CsaBoard board;
    std::size_t cell = 0;
    for (const char c : std::string_view(shogiStartText).substr(0, shogiStartText.find('['))) {
        if (c >= '1' && c <= '9') cell += static_cast<std::size_t>(c - '0');
        else if (c != '/') board.cells[cell++] = c;
    }
    return board;
}

// P1..P9: nine cells of three characters ("-KY", " * "); a cell past the end of the text is empty.
bool readRank(std::string_view text, int rank, CsaBoard& board)
{
    for (int column = 0; column < 9; ++column) {
        const auto at = static_cast<std::size_t>(column) * 3;
        const std::string_view piece = at < text.size() ? text.substr(at, 3) : std::string_view();
        const int cell = rank * 9 + column;
        board.cells[static_cast<std::size_t>(cell)] = '.';
        board.promoted[static_cast<std::size_t>(cell)] = 0;
        if (piece.empty() || (piece[0] != '+' && piece[0] != '-')) continue;
        const int code = codeIndex(piece.substr(1), boardCodes.size());
        if (code < 0) return false;
        placePiece(board, cell, piece[0] == '+', code);
    }
    return true;
}

// PI and its removals ("PI82HI22KA", a handicap): the standard start without those pieces.
bool readStandardStart(std::string_view removals, CsaBoard& board)
{
    board = standardBoard();
    for (std::size_t at = 0; at + 4 <= removals.size(); at += 4) {
        const int cell = csaCell(removals[at], removals[at + 1]);
        if (cell < 0 || board.cells[static_cast<std::size_t>(cell)] == '.') return false;
        board.cells[static_cast<std::size_t>(cell)] = '.';
    }
    return removals.size() % 4 == 0;
}

// P+ and P-: groups of a square and a piece code. "00" puts the piece in hand, "00AL" every piece
// not placed elsewhere; a king or another code in hand adds nothing.
bool readPlacements(std::string_view text, bool sente, CsaBoard& board)
{
    for (std::size_t at = 0; at + 4 <= text.size(); at += 4) {
        const std::string_view square = text.substr(at, 2);
        const std::string_view code = text.substr(at + 2, 2);
        if (square == "00") {
            const int index = codeIndex(code, handCodeCount);
            if (index >= 0) (sente ? board.senteHand : board.goteHand).push_back(sente ? boardLetters[index] : toLower(boardLetters[index]));
            if (code == "AL") board.restInHand[sente ? 0 : 1] = true;
            continue;
        }
        const int cell = csaCell(square[0], square[1]);
        const int index = codeIndex(code, boardCodes.size());
        if (cell < 0 || index < 0) return false;
        placePiece(board, cell, sente, index);
    }
    return true;
}

// The pieces of the whole set that are neither on the board nor in a hand.
std::string restOfTheSet(const CsaBoard& board)
{
    constexpr std::string_view handKinds = "PLNSGBR";
    constexpr std::array<int, 7> setCounts = {18, 4, 4, 4, 4, 2, 2};
    std::string rest;
    for (std::size_t kind = 0; kind < handKinds.size(); ++kind) {
        const char upper = handKinds[kind];
        const char lower = toLower(upper);
        const auto placed = std::count(board.cells.begin(), board.cells.end(), upper) +
                            std::count(board.cells.begin(), board.cells.end(), lower) +
                            std::count(board.senteHand.begin(), board.senteHand.end(), upper) +
                            std::count(board.goteHand.begin(), board.goteHand.end(), lower);
        for (auto n = placed; n < setCounts[kind]; ++n) rest.push_back(upper);
    }
    return rest;
}

std::string positionText(const CsaBoard& board, int side)
{
    std::string text;
    for (int row = 0; row < 9; ++row) {
        if (row > 0) text += "/";
        int empty = 0;
        for (int column = 0; column < 9; ++column) {
            const auto cell = static_cast<std::size_t>(row * 9 + column);
            if (board.cells[cell] == '.') {
                ++empty;
                continue;
            }
            if (empty > 0) text += std::to_string(empty);
            empty = 0;
            if (board.promoted[cell]) text += "+";
            text += board.cells[cell];
        }
        if (empty > 0) text += std::to_string(empty);
    }
    std::string hand = board.senteHand + board.goteHand;
    const std::string rest = restOfTheSet(board);
    if (board.restInHand[0]) hand += rest;
    else if (board.restInHand[1]) for (const char c : rest) hand += toLower(c);
    return text + "[" + hand + "] " + (side == 0 ? "w" : "b") + " - - 0 1";
}

// A move "+7776FU": a drop in internal form, or a token; nothing for a statement that is no move.
void readMove(std::string_view move, std::vector<std::string>& moves)
{
    if (move.size() < 7 || move[1] < '0' || move[1] > '9') return;
    const std::string target = csaSquare(move[3], move[4]);
    const std::string_view code = move.substr(5, 2);
    if (move.substr(1, 2) == "00") {
        const int index = codeIndex(code, handCodeCount);
        if (index >= 0) moves.push_back(std::string{boardLetters[static_cast<std::size_t>(index)], '@'} + target);
        return;
    }
    moves.push_back(std::string(tokenPrefix) + csaSquare(move[1], move[2]) + target + std::string(code));
}

// The words that end a game, and whom they give it to.
struct CsaEnding {
    std::string_view word;
    EndingSide side;
    EndReason reason;
};
constexpr std::array<CsaEnding, 14> csaEndings = {{
    {"%TORYO", EndingSide::MoverLoses, endResignation},
    {"%TIME_UP", EndingSide::MoverLoses, endTimeForfeit},
    {"%TSUMI", EndingSide::MoverLoses, endFromPosition},
    {"%ILLEGAL_MOVE", EndingSide::MoverLoses, endFromPosition},
    {"%+ILLEGAL_ACTION", EndingSide::FirstLoses, endFromPosition},
    {"%-ILLEGAL_ACTION", EndingSide::SecondLoses, endFromPosition},
    {"%KACHI", EndingSide::MoverWins, endEnteringKing},
    {"%SENNICHITE", EndingSide::Draw, endFromPosition},
    {"%JISHOGI", EndingSide::Draw, endAgreedDraw},
    {"%HIKIWAKE", EndingSide::Draw, endAgreedDraw},
    {"%CHUDAN", EndingSide::Suspended, endFromPosition},
    {"%MATTA", EndingSide::Suspended, endFromPosition},
    {"%FUZUMI", EndingSide::Suspended, endFromPosition},
    {"%ERROR", EndingSide::Suspended, endFromPosition},
}};

const CsaEnding* endingFor(EndingSide side, EndReason reason)
{
    for (const CsaEnding& ending : csaEndings)
        if (ending.side == side && ending.reason == reason) return &ending;
    return nullptr;
}

// The termination line of a game that has ended. CSA has no word for a bare result: a loss by
// the side to move is written as its resignation, the other side's loss as its foul.
std::string endLine(std::int32_t mover)
{
    const RecordEnd end = writtenGameEnd();
    if (end.result == GameResult::Running) return {};
    const CsaEnding* ending = nullptr;
    if (end.result == GameResult::Draw) {
        ending = endingFor(EndingSide::Draw, end.reason == endFromPosition ? endFromPosition : endAgreedDraw);
    } else if (winnerOf(end.result) == mover) {
        ending = end.reason == endEnteringKing ? endingFor(EndingSide::MoverWins, endEnteringKing)
                                               : endingFor(mover == 0 ? EndingSide::SecondLoses : EndingSide::FirstLoses, endFromPosition);
    } else {
        const bool named = end.reason == endTimeForfeit || (end.reason == endFromPosition && end.shown);
        ending = endingFor(EndingSide::MoverLoses, named ? end.reason : endResignation);
    }
    return std::string(ending->word) + "\n";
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
    return text + endLine(moveTree[static_cast<std::size_t>(line.back())].position.sideToMove == 1 ? 1 : 0);
}

bool readCsa(std::string_view text, ShogiRecord& record)
{
    record = ShogiRecord{};
    CsaBoard board;
    bool positionGiven = false;
    int side = 0;
    const CsaEnding* ending = nullptr;
    std::size_t endingAt = 0;
    const auto refuse = [&](std::string reason) {
        record.refusal = std::move(reason);
        return false;
    };
    std::size_t start = 0;
    bool ended = false;
    for (std::string_view line; !ended && nextRecordLine(text, start, " \r", line);) {
        if (line.empty()) continue;
        // Game information and comments may hold commas of their own.
        if (line[0] == '$' || line[0] == '\'') continue;
        // A line may hold several statements separated by commas.
        for (std::size_t from = 0; !ended && from <= line.size();) {
            std::size_t comma = line.find(',', from);
            if (comma == std::string_view::npos) comma = line.size();
            std::string_view statement = line.substr(from, comma - from);
            from = comma + 1;
            while (!statement.empty() && statement.back() == ' ') statement.remove_suffix(1);
            if (statement.empty()) continue;
            const char first = statement[0];
            // Names, times and the version.
            if (first == 'N' || first == 'T' || first == 'V') continue;
            if (statement == "/") {
                ended = true; // the next game of the file
            } else if (first == '%') {
                for (const CsaEnding& known : csaEndings)
                    if (statement == known.word) ending = &known;
                endingAt = record.moves.size();
                ended = true;
            } else if (statement.size() == 1) {
                if (first == '+' || first == '-') side = first == '+' ? 0 : 1;
            } else if (statement.starts_with("PI")) {
                if (!readStandardStart(statement.substr(2), board)) return refuse("a PI line that cannot be read");
                positionGiven = true;
            } else if (first == 'P' && statement[1] >= '1' && statement[1] <= '9') {
                if (!readRank(statement.substr(2), statement[1] - '1', board)) return refuse("a board line that cannot be read");
                positionGiven = true;
            } else if (statement.starts_with("P+") || statement.starts_with("P-")) {
                if (!readPlacements(statement.substr(2), statement[1] == '+', board))
                    return refuse("a piece line that cannot be read");
                positionGiven = true;
            } else if (first == '+' || first == '-') {
                readMove(statement, record.moves);
                if (record.moves.size() > maxRecordMoves) return refuse("more than 2000 moves");
            }
        }
    }
    if (positionGiven) {
        record.rootText = positionText(board, side);
        if (record.rootText == shogiStartText) record.rootText.clear();
    }
    if (ending) record.end = endingResult(ending->side, ending->reason, shogiSideAfter(record.rootText, endingAt));
    return true;
}

bool readCsa(std::string_view text, std::string& rootText, std::vector<std::string>& moves)
{
    return readRootAndMoves(readCsa, text, rootText, moves);
}

std::string csaTokenToMove(std::string_view token, const PositionState& before)
{
    // Tokens always have ten characters; a shorter or longer "csa:" text is no move.
    if (!token.starts_with(tokenPrefix) || token.size() != 10) return std::string(token);
    std::string move(token.substr(4, 4));
    const std::string_view code = token.substr(8);
    if (move[1] == '@') return move;
    const std::int32_t from = squareIndexAt(move, 9, 0);
    const bool arrivesPromoted = codeIndex(code, boardCodes.size()) >= static_cast<int>(firstPromotedCode);
    // An unpromoted piece that arrives promoted has promoted now; a promoted one moves on as it is.
    if (arrivesPromoted && from >= 0 && before.promoted[static_cast<std::size_t>(from)] == 0) move.push_back('+');
    return move;
}

std::string csaTokenToMove(std::string_view token)
{
    return csaTokenToMove(token, livePosition);
}
