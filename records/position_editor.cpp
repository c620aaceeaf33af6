#include "records/position_editor.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/board_coords.h"
#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "core/rules_service.h"
#include "core/text_util.h"
#include "records/position_text.h"

namespace {
constexpr std::int32_t checkersSquares = 32;
constexpr std::int32_t chessCells = 64;
// Beyond this a run of digits or rows can only point off the board; it keeps the counters small.
constexpr std::int32_t farOffBoard = 1000;

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

char upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

std::int32_t cellCount()
{
    return boardWidth * boardWidth;
}

bool onBoard(std::int32_t cell)
{
    return cell >= 0 && cell < cellCount() && cell < boardCells;
}

// The editor's board always has every cell, whatever filled it last.
void ensureFullBoard()
{
    if (editorBoard.size() < static_cast<std::size_t>(boardCells)) editorBoard.resize(boardCells, '.');
}

void emptyCell(std::int32_t cell)
{
    editorBoard[static_cast<std::size_t>(cell)] = '.';
    editorPromoted[static_cast<std::size_t>(cell)] = 0;
}

char cellAt(std::int32_t cell)
{
    return static_cast<std::size_t>(cell) < editorBoard.size() ? editorBoard[static_cast<std::size_t>(cell)] : '.';
}

std::string checkersList(bool side0)
{
    std::string list;
    for (std::int32_t square = 0; square < checkersSquares; ++square) {
        const char piece = cellAt(checkersSquareToCell(square));
        if (side0 ? !isUpper(piece) : !isLower(piece)) continue;
        if (!list.empty()) list += ',';
        if (upper(piece) == 'K') list += 'K';
        list += std::to_string(square + 1);
    }
    return list;
}

std::string boardField()
{
    std::string field;
    for (std::int32_t row = 0; row < boardWidth; ++row) {
        if (row > 0) field += '/';
        std::int32_t run = 0;
        for (std::int32_t column = 0; column < boardWidth; ++column) {
            const std::int32_t cell = row * boardWidth + column;
            const char piece = cellAt(cell);
            if (piece == '.') {
                ++run;
                continue;
            }
            if (run > 0) field += std::to_string(run);
            run = 0;
            if (editorPromoted[static_cast<std::size_t>(cell)]) field += '+';
            field += piece;
        }
        if (run > 0) field += std::to_string(run);
    }
    return field;
}

// A right for every king and rook still on their home cells: e1 with h1 and a1, e8 with h8 and a8.
std::string castlingField()
{
    auto holds = [](std::int32_t cell, char piece) { return cellAt(cell) == piece; };
    std::string field;
    if (holds(60, 'K') && holds(63, 'R')) field += 'K';
    if (holds(60, 'K') && holds(56, 'R')) field += 'Q';
    if (holds(4, 'k') && holds(7, 'r')) field += 'k';
    if (holds(4, 'k') && holds(0, 'r')) field += 'q';
    return field.empty() ? "-" : field;
}

std::string shogiHandField()
{
    std::string field;
    for (const char* order : {"RBGSNLP", "rbgsnlp"}) {
        for (const char* kind = order; *kind; ++kind) field.append(static_cast<std::size_t>(std::count(editorHand.begin(), editorHand.end(), *kind)), *kind);
    }
    return field;
}

bool oneKingEach()
{
    const auto first = editorBoard.begin();
    const auto last = first + std::min<std::ptrdiff_t>(cellCount(), static_cast<std::ptrdiff_t>(editorBoard.size()));
    return std::count(first, last, 'K') == 1 && std::count(first, last, 'k') == 1;
}

std::int32_t chessRefusal()
{
    if (!oneKingEach()) return static_cast<std::int32_t>(EditorRefusal::KingCount);
    for (std::int32_t column = 0; column < 8; ++column) {
        for (const std::int32_t cell : {column, 56 + column}) {
            if (upper(cellAt(cell)) == 'P') return static_cast<std::int32_t>(EditorRefusal::PieceCannotMove);
        }
    }
    const std::string_view board(editorBoard.data(), chessCells);
    const char waitingKing = editorSideToMove == 0 ? 'k' : 'K';
    const std::int32_t king = static_cast<std::int32_t>(board.find(waitingKing));
    for (std::int32_t cell = 0; cell < chessCells; ++cell) {
        const char piece = board[static_cast<std::size_t>(cell)];
        const bool mover = editorSideToMove == 0 ? isUpper(piece) : isLower(piece);
        if (mover && attacksSquare(board, cell, king)) return static_cast<std::int32_t>(EditorRefusal::WaitingSideInCheck);
    }
    return 0;
}

// An unpromoted pawn or lance on the far row, or a knight on the far two rows, has no move.
bool shogiPieceStuck(char piece, std::int32_t row)
{
    const bool side0 = isUpper(piece);
    const std::int32_t distance = side0 ? row : 8 - row; // rows left before the far edge
    const char kind = upper(piece);
    return ((kind == 'P' || kind == 'L') && distance == 0) || (kind == 'N' && distance <= 1);
}

std::int32_t shogiRefusal()
{
    if (!oneKingEach()) return static_cast<std::int32_t>(EditorRefusal::KingCount);
    std::array<std::array<std::int32_t, 9>, 2> pawnsOnFile{};
    std::int32_t refusal = 0;
    for (std::int32_t cell = 0; cell < 81; ++cell) {
        const char piece = cellAt(cell);
        if (piece == '.' || editorPromoted[static_cast<std::size_t>(cell)]) continue;
        if (shogiPieceStuck(piece, cell / 9)) return static_cast<std::int32_t>(EditorRefusal::PieceCannotMove);
        if (upper(piece) == 'P' && ++pawnsOnFile[isUpper(piece) ? 0 : 1][static_cast<std::size_t>(cell % 9)] > 1)
            refusal = static_cast<std::int32_t>(EditorRefusal::TwoPawnsOnFile);
    }
    return refusal;
}
} // namespace

std::vector<PaletteEntry> editorPalette()
{
    std::vector<PaletteEntry> palette;
    auto add = [&](std::string_view letters, std::uint8_t promoted) {
        for (const char letter : letters) palette.push_back({letter, promoted});
    };
    switch (gameKind) {
    case GameKind::Chess: add("KQRBNPkqrbnp", 0); break;
    case GameKind::Checkers: add("PKpk", 0); break;
    case GameKind::Shogi:
        add("KRBGSNLP", 0);
        add("RBSNLP", 1);
        add("krbgsnlp", 0);
        add("rbsnlp", 1);
        break;
    }
    palette.push_back({'.', 0});
    return palette;
}

bool editorSquareAllowed(std::int32_t cell)
{
    if (!onBoard(cell)) return false;
    return gameKind != GameKind::Checkers || (cell / 8 + cell % 8) % 2 == 1;
}

std::int32_t editorHandLimit(char letter)
{
    switch (upper(letter)) {
    case 'P': return 18;
    case 'B':
    case 'R': return 2;
    default: return 4;
    }
}

void clearEditorBoard()
{
    ensureFullBoard();
    for (std::int32_t cell = 0; cell < cellCount() && cell < boardCells; ++cell) emptyCell(cell);
    editorHand.clear();
    editorError = 0;
}

void resetEditorToStart()
{
    const PositionState start = initialGameState(gameKind);
    editorBoard = start.board;
    editorPromoted = start.promoted;
    editorHand = start.hand;
    editorSideToMove = 0;
    editorError = 0;
}

void editorPlacePiece(int cell, bool forced)
{
    const std::vector<PaletteEntry> palette = editorPalette();
    if (editorPaletteChoice < 0 || editorPaletteChoice >= static_cast<std::int32_t>(palette.size())) return;
    if (!editorSquareAllowed(cell)) return;
    ensureFullBoard();
    const PaletteEntry entry = palette[static_cast<std::size_t>(editorPaletteChoice)];
    const auto at = static_cast<std::size_t>(cell);
    const std::uint8_t promoted = entry.letter == '.' ? 0 : entry.promoted;
    if (!forced && editorBoard[at] == entry.letter && editorPromoted[at] == promoted) {
        emptyCell(cell); // a second click with the same piece takes it off again
    } else {
        editorBoard[at] = entry.letter;
        editorPromoted[at] = promoted;
    }
    editorError = 0;
}

void editorMovePiece(int from, int to)
{
    // Moving a piece onto its own cell would empty it.
    if (!onBoard(from) || from == to || cellAt(from) == '.' || !editorSquareAllowed(to)) return;
    ensureFullBoard();
    editorBoard[static_cast<std::size_t>(to)] = editorBoard[static_cast<std::size_t>(from)];
    editorPromoted[static_cast<std::size_t>(to)] = editorPromoted[static_cast<std::size_t>(from)];
    emptyCell(from);
    editorError = 0;
}

void editorAdjustHand(std::int32_t side, std::int32_t kind, std::int32_t delta)
{
    if (side < 0 || side > 1 || kind < 0 || kind >= static_cast<std::int32_t>(handLetters.size())) return;
    const char letter = side == 0 ? handLetters[static_cast<std::size_t>(kind)] : lower(handLetters[static_cast<std::size_t>(kind)]);
    if (delta > 0) {
        if (std::count(editorHand.begin(), editorHand.end(), letter) < editorHandLimit(letter)) editorHand += letter;
    } else if (delta < 0) {
        const std::size_t at = editorHand.find(letter);
        if (at != std::string::npos) editorHand.erase(at, 1);
    }
    editorError = 0;
}

std::string editorPositionText()
{
    switch (gameKind) {
    case GameKind::Checkers:
        return std::string(editorSideToMove == 1 ? "W" : "B") + ":W" + checkersList(false) + ":B" + checkersList(true);
    case GameKind::Chess:
        return boardField() + (editorSideToMove == 0 ? " w " : " b ") + castlingField() + " - 0 1";
    case GameKind::Shogi: break;
    }
    return boardField() + "[" + shogiHandField() + "] " + (editorSideToMove == 0 ? "w" : "b") + " - - 0 1";
}

std::int32_t validateEditorPosition()
{
    ensureFullBoard();
    std::int32_t refusal = 0;
    if (gameKind == GameKind::Chess) refusal = chessRefusal();
    else if (gameKind == GameKind::Shogi) refusal = shogiRefusal();
    if (refusal != 0) return refusal;
    return isValidPositionText(editorPositionText()) ? 0 : static_cast<std::int32_t>(EditorRefusal::Unplayable);
}

bool loadEditorFromText(std::string_view text)
{
    const std::vector<std::string> fields = splitString(std::string(text), ' ');
    if (fields.size() < 2) return false;
    const std::string& first = fields[0];
    std::string_view boardPart = first;
    std::string hand;
    const std::size_t open = first.find('[');
    if (open != std::string::npos) {
        if (first.back() != ']') return false;
        hand = first.substr(open + 1, first.size() - open - 2);
        boardPart = std::string_view(first).substr(0, open);
    }
    std::string board(boardCells, '.');
    std::array<std::uint8_t, boardCells> promoted{};
    std::int32_t row = 0;
    std::int32_t column = 0;
    bool promoteNext = false;
    for (const char c : boardPart) {
        if (c == '+') {
            promoteNext = true;
        } else if (c == '/') {
            row = std::min(row + 1, farOffBoard);
            column = 0;
        } else if (c >= '0' && c <= '9') {
            column = std::min(column + (c - '0'), farOffBoard);
        } else if (std::isalpha(static_cast<unsigned char>(c)) && row < boardWidth && column < boardWidth) {
            const auto cell = static_cast<std::size_t>(row * boardWidth + column);
            board[cell] = c;
            promoted[cell] = promoteNext ? 1 : 0;
            promoteNext = false;
            ++column;
        } else {
            return false;
        }
    }
    editorBoard = std::move(board);
    editorPromoted = promoted;
    editorHand = std::move(hand);
    editorSideToMove = fields[1] == "b" ? 1 : 0;
    return true;
}
