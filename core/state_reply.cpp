// Reading Fairy's "state" line, and the blocked-pawn dead position it does not detect itself.
#include "core/rules_service.h"

#include <charconv>
#include <stdexcept>

#include "core/board_coords.h"
#include "core/text_util.h"

namespace {

constexpr std::string_view stateReplyPrefix = "state ";
// The end value when the engine knows of no game end.
constexpr std::int32_t noGameEnd = 99999;
constexpr std::string_view fiftyMoveClaim = "50";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One decimal number as a stream reads it: blanks skipped, an optional sign, digits.
std::int32_t readDecimal(std::string_view text, std::size_t& at)
{
    while (at < text.size() && isBlank(text[at])) ++at;
    if (at < text.size() && text[at] == '+') ++at;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc{}) throw std::out_of_range("state reply: number");
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

// The cell of the coordinate at id[at], id[at + 1] on a board of the given width. Anything
// that is no square of that board is refused rather than turned into a cell outside it.
std::int32_t coordinateCell(std::string_view id, std::size_t at, std::int32_t width)
{
    const std::int32_t file = id[at] - 'a';
    const std::int32_t rank = id[at + 1] - '0';
    requireValid(file >= 0 && file < width && rank >= 1 && rank <= width);
    return (width - rank) * width + file;
}

LegalMove moveFromItem(std::string_view item, std::int32_t width)
{
    const std::vector<std::string> pieces = splitString(std::string(item), ':');
    if (pieces.empty()) throw std::out_of_range("state reply: move item");
    LegalMove move;
    move.id = pieces[0];
    requireValid(move.id.size() >= 4);
    if (pieces.size() < 2) throw std::out_of_range("state reply: move item");
    move.notation = pieces[1];
    move.to = coordinateCell(move.id, 2, width);
    move.from = move.id[1] == '@' ? handLetterToDropSquare(move.id[0]) : coordinateCell(move.id, 0, width);
    return move;
}

// Board field of a FEN or of the shogi form: digits skip cells, '+' promotes the next piece,
// '[' starts the pieces in hand.
void fillBoard(PositionState& state, std::string_view field, bool shogi)
{
    std::int32_t cell = 0;
    bool promoteNext = false;
    bool inHand = false;
    for (const char c : field) {
        if (inHand) {
            if (isAsciiLetter(c)) state.hand.push_back(c);
        } else if (c == '/') {
        } else if (c >= '0' && c <= '9') {
            cell += c - '0';
        } else if (c == '+') {
            promoteNext = true;
        } else if (c == '[') {
            inHand = true;
        } else {
            if (cell < 0 || cell >= boardCells) throw std::out_of_range("state reply: board");
            state.board[static_cast<std::size_t>(cell)] = c;
            state.promoted[static_cast<std::size_t>(cell)] = promoteNext ? 1 : 0;
            promoteNext = false;
            ++cell;
        }
    }
    requireValid(cell == (shogi ? 81 : 64));
}

} // namespace

PositionState parseStateReply(const EngineRequest& request, std::string_view reply)
{
    const bool shogi = request.kind == static_cast<std::int32_t>(GameKind::Shogi);
    const bool chess = !shogi;
    const std::int32_t width = shogi ? 9 : 8;
    PositionState state;

    const std::size_t firstBar = reply.find('|');
    requireValid(firstBar != std::string_view::npos);
    if (reply.size() < stateReplyPrefix.size() || firstBar < stateReplyPrefix.size()) {
        throw std::out_of_range("state reply: too short");
    }
    const std::string_view head = reply.substr(stateReplyPrefix.size(), firstBar - stateReplyPrefix.size());

    std::size_t at = 0;
    state.inCheck = readDecimal(head, at) != 0 ? 1 : 0;
    const std::int32_t endValue = readDecimal(head, at);
    state.cannotWin[0] = readDecimal(head, at) != 0 ? 1 : 0;
    state.cannotWin[1] = readDecimal(head, at) != 0 ? 1 : 0;
    while (at < head.size() && isBlank(head[at])) ++at;
    state.positionText = std::string(head.substr(at));

    const std::vector<std::string> fields = splitString(state.positionText, ' ');
    if (fields.size() < 2) throw std::out_of_range("state reply: position text");
    state.sideToMove = fields[1] == "b" ? 1 : 0;
    fillBoard(state, fields[0], shogi);
    if (chess && isBlockedPawnDeadPosition(state.board)) state.cannotWin = {1, 1};

    const std::size_t secondBar = reply.find('|', firstBar + 1);
    if (chess && secondBar != std::string_view::npos && secondBar + 1 < reply.size()) {
        const std::vector<std::string> claim = splitString(std::string(reply.substr(secondBar + 1)), ':');
        if (claim.size() == 2) {
            state.claimMove = claim[1];
            state.claimCode = claim[0] == fiftyMoveClaim ? endFiftyMoveClaim : endThreefoldClaim;
        }
    }

    const std::size_t listEnd = secondBar == std::string_view::npos ? reply.size() : secondBar;
    for (const std::string& item : splitString(std::string(reply.substr(firstBar + 1, listEnd - firstBar - 1)), ' ')) {
        state.legalMoves.push_back(moveFromItem(item, width));
    }

    const GameResult sideToMoveWins = state.sideToMove == 0 ? GameResult::FirstWins : GameResult::SecondWins;
    const GameResult sideToMoveLoses = state.sideToMove == 0 ? GameResult::SecondWins : GameResult::FirstWins;
    if (state.legalMoves.empty()) {
        state.result = state.inCheck || shogi ? sideToMoveLoses : GameResult::Draw;
    } else if (chess && state.cannotWin[0] && state.cannotWin[1]) {
        state.result = GameResult::Draw;
    } else if (endValue == noGameEnd) {
    } else if (endValue == 0) {
        if (chess) {
            state.claimable = 1;
        } else {
            state.result = GameResult::Draw;
        }
    } else {
        state.result = endValue > 0 ? sideToMoveWins : sideToMoveLoses;
        if (shogi) state.endReason = endPerpetualCheck;
    }

    if (!state.claimMove.empty() && findMoveIndex(state, state.claimMove) < 0) {
        state.claimMove.clear();
        state.claimCode = 0;
    }
    return state;
}

bool isBlockedPawnDeadPosition(std::string_view board)
{
    constexpr int width = 8;
    constexpr int cells = 64;
    if (board.size() < cells) return false;
    auto at = [&](int row, int column) -> char {
        if (row < 0 || row >= width || column < 0 || column >= width) return '\0';
        return board[static_cast<std::size_t>(row * width + column)];
    };

    int kingCell[2] = {-1, -1};
    for (int i = 0; i < cells; ++i) {
        const char piece = board[static_cast<std::size_t>(i)];
        if (piece == '.') continue;
        if (piece == 'K') {
            kingCell[0] = i;
        } else if (piece == 'k') {
            kingCell[1] = i;
        } else if (piece != 'P' && piece != 'p') {
            return false;
        }
    }
    if (kingCell[0] < 0 || kingCell[1] < 0) return false;

    // Every pawn stands against a pawn and has nothing to take.
    for (int i = 0; i < cells; ++i) {
        const char piece = board[static_cast<std::size_t>(i)];
        if (piece != 'P' && piece != 'p') continue;
        const bool white = piece == 'P';
        const int ahead = i / width + (white ? -1 : 1);
        const int column = i % width;
        const char front = at(ahead, column);
        if (front != 'P' && front != 'p') return false;
        for (const int side : {-1, 1}) {
            const char diagonal = at(ahead, column + side);
            if (diagonal == '\0' || diagonal == '.') continue;
            const bool diagonalWhite = diagonal >= 'A' && diagonal <= 'Z';
            if (diagonalWhite != white) return false;
        }
    }

    // Can either king walk, avoiding squares the enemy pawns guard, to an enemy pawn?
    for (int side = 0; side < 2; ++side) {
        const char ownPawn = side == 0 ? 'P' : 'p';
        const char enemyPawn = side == 0 ? 'p' : 'P';
        const int enemyPawnRowOffset = side == 0 ? -1 : 1; // where an attacking enemy pawn stands
        bool visited[cells] = {};
        int stack[cells];
        int depth = 0;
        visited[kingCell[side]] = true;
        stack[depth++] = kingCell[side];
        while (depth > 0) {
            const int from = stack[--depth];
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    if (dr == 0 && dc == 0) continue;
                    const int row = from / width + dr;
                    const int column = from % width + dc;
                    const char piece = at(row, column);
                    if (piece == '\0') continue;
                    const int cell = row * width + column;
                    if (visited[cell] || piece == ownPawn) continue;
                    if (at(row + enemyPawnRowOffset, column - 1) == enemyPawn ||
                        at(row + enemyPawnRowOffset, column + 1) == enemyPawn) {
                        continue;
                    }
                    if (piece == enemyPawn) return false;
                    visited[cell] = true;
                    stack[depth++] = cell;
                }
            }
        }
    }
    return true;
}
