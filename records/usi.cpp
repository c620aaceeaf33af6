#include "records/usi.h"

#include <algorithm>

#include "core/text_util.h"
#include "records/position_text.h"

const std::string shogiStartText = "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1";

namespace {

char mirrored(char c)
{
    return static_cast<char>(154 - c);
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Both directions differ only in the drop mark: "@" inside, "*" outside.
std::string convertMove(std::string_view move, char dropFrom, char dropTo)
{
    if (move[1] == dropFrom) return std::string{upper(move[0]), dropTo} + squareToUsi(move[2], move[3]);
    std::string out = squareToUsi(move[0], move[1]) + squareToUsi(move[2], move[3]);
    if (move.back() == '+') out.push_back('+');
    return out;
}

} // namespace

std::string squareToUsi(char c1, char c2)
{
    return {mirrored(c1), mirrored(c2)};
}

std::string moveToUsi(std::string_view move)
{
    if (move.size() < 4) return std::string(move);
    return convertMove(move, '@', '*');
}

std::string usiToMove(std::string_view move)
{
    if (move.size() < 4 || (move[1] != '*' && !isDigit(move[0]))) return std::string(move);
    return convertMove(move, '*', '@');
}

std::string positionToSfen(std::string_view position, std::size_t moveNumber)
{
    const std::vector<std::string> fields = splitString(std::string(position), ' ');
    if (fields.size() < 2) return {};
    const std::string& first = fields[0];
    std::string board = first;
    std::string hand = "-";
    const std::size_t open = first.find('[');
    if (open != std::string::npos) {
        board = first.substr(0, open);
        const std::string held = first.substr(open + 1, first.size() - open - 2);
        if (!held.empty()) {
            hand.clear();
            for (const char letter : std::string_view("RBGSNLPrbgsnlp")) {
                const auto n = std::count(held.begin(), held.end(), letter);
                if (n >= 2) hand += std::to_string(n);
                if (n >= 1) hand.push_back(letter);
            }
        }
    }
    const char* side = fields[1] == "w" ? "b" : "w";
    return board + " " + side + " " + hand + " " + std::to_string(moveNumber);
}

std::string sfenToPosition(std::string_view sfen)
{
    std::vector<std::string> fields = splitString(std::string(sfen), ' ');
    if (!fields.empty() && fields[0] == "sfen") fields.erase(fields.begin());
    if (fields.size() < 3 || (fields[1] != "b" && fields[1] != "w")) return {};
    std::string hand;
    if (fields[2] != "-") {
        std::size_t count = 0;
        for (const char c : fields[2]) {
            if (isDigit(c)) {
                count = count * 10 + static_cast<std::size_t>(c - '0');
                // No position text holds more; a huge count must not become a huge string.
                if (count > maxPositionTextBytes) return {};
                continue;
            }
            hand.append(count >= 2 ? count : 1, c);
            if (hand.size() > maxPositionTextBytes) return {};
            count = 0;
        }
    }
    return fields[0] + "[" + hand + "] " + (fields[1] == "b" ? "w" : "b") + " - - 0 1";
}

void readUsiPosition(std::string_view command, std::string& rootText, std::vector<std::string>& moves)
{
    std::string text(command);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    moves.clear();
    constexpr std::string_view movesWord = " moves ";
    const std::size_t cut = text.find(movesWord);
    if (cut != std::string::npos) {
        for (const std::string& move : splitString(text.substr(cut + movesWord.size()), ' '))
            moves.push_back(usiToMove(move));
        text.erase(cut);
    } else if (text.ends_with(" moves")) {
        // The command of a line without moves, as the copy writes it.
        text.erase(text.size() - 6);
    }
    constexpr std::string_view positionWord = "position ";
    if (text.starts_with(positionWord)) text.erase(0, positionWord.size());
    if (text == "startpos") {
        rootText = shogiStartText;
        return;
    }
    // An internal position text (the only form with brackets) would read as a garbled SFEN.
    rootText = text.find('[') == std::string::npos ? sfenToPosition(text) : std::string();
    if (rootText.empty()) rootText = text;
}
