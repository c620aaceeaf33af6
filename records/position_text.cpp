#include "records/position_text.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "core/checkers_board.h"
#include "core/checkers_text.h"
#include "core/live_game.h"
#include "core/text_util.h"

namespace {

constexpr std::string_view positionAlphabet = " -0123456789KQRBNPSGLkqrbnpsglwabcdefghi:/[],+W";
constexpr std::string_view checkersAlphabet = "BWK0123456789,:-";
constexpr std::string_view chessBoardAlphabet = "kqrbnpKQRBNP12345678/";

bool onlyFrom(std::string_view text, std::string_view alphabet)
{
    return text.find_first_not_of(alphabet) == std::string_view::npos;
}

bool isValidCheckersText(std::string_view text)
{
    if (!onlyFrom(text, checkersAlphabet) || std::count(text.begin(), text.end(), ':') != 2) return false;
    CheckersPosition position{};
    if (!checkersParseFen(position, text)) return false;
    for (int side = 0; side < 2; ++side) {
        if (std::popcount(position.pieces[side]) > 12) return false;
        // A man on its own crowning row would have been crowned already; kings may stand anywhere.
        if ((position.pieces[side] & ~position.kings & crowningRow[side]) != 0) return false;
    }
    return true;
}

bool isValidChessOrShogiText(std::string_view text, bool shogi)
{
    const std::vector<std::string> fields = splitString(std::string(text), ' ');
    if (fields.size() != 6) return false;
    const std::string& board = fields[0];
    if (fields[1] != "w" && fields[1] != "b") return false;
    if (fields[4].size() > 3 || fields[5].size() > 4) return false;
    if (std::count(board.begin(), board.end(), 'K') != 1 || std::count(board.begin(), board.end(), 'k') != 1)
        return false;
    if (shogi) return board.find('[') != std::string::npos && board.back() == ']' && fields[2] == "-" && fields[3] == "-";
    return onlyFrom(board, chessBoardAlphabet);
}

} // namespace

bool isValidPositionText(std::string_view text)
{
    if (text.empty() || text.size() > maxPositionTextBytes || !onlyFrom(text, positionAlphabet)) return false;
    switch (gameKind) {
    case GameKind::Checkers:
        return isValidCheckersText(text);
    case GameKind::Shogi:
        return isValidChessOrShogiText(text, true);
    case GameKind::Chess:
        return isValidChessOrShogiText(text, false);
    }
    return false;
}

std::string withLegalMoveNumber(std::string_view fen)
{
    std::string text(fen);
    const std::size_t last = text.find_last_not_of(' ');
    if (last == std::string::npos || last < 2 || text[last] != '0' || text[last - 1] != ' ') return text;
    if (splitString(text, ' ').size() != 6) return text;
    text[last] = '1';
    return text;
}
