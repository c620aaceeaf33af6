// The PGN-style reader: what chess sites, databases and checkers programs export.
#include <algorithm>
#include <array>

#include "core/live_game.h"
#include "records/pgn_record.h"
#include "records/shogi_record_file.h"

namespace {

constexpr std::string_view fenTagHead = "[FEN \"";
constexpr std::size_t shortestFenTag = 9;
constexpr std::array<std::string_view, 7> resultTokens = {"1-0", "0-1", "1/2-1/2", "2-0", "0-2", "1-1", "*"};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The main line's text with tags, comments and variations taken out; the last FEN tag.
std::string mainLineText(std::string_view text, std::string& startText)
{
    std::string movetext;
    bool lineComment = false;
    bool braceComment = false;
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (lineComment) {
            lineComment = c != '\n';
        } else if (braceComment) {
            braceComment = c != '}';
        } else if (c == '{') {
            braceComment = true;
        } else if (c == ';') {
            lineComment = true;
        } else if (c == '[' && depth == 0) {
            const std::size_t close = text.find(']', i);
            if (close == std::string_view::npos) break; // an open tag ends the scan
            const std::string_view tag = text.substr(i, close - i + 1);
            if (tag.starts_with(fenTagHead) && tag.size() >= shortestFenTag)
                startText = std::string(tag.substr(fenTagHead.size(), tag.size() - fenTagHead.size() - 2));
            i = close;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (c == '(') {
            ++depth;
        } else if (depth == 0) {
            movetext.push_back(isSpace(c) ? ' ' : c);
        }
    }
    return movetext;
}

// Removes trailing check and mate signs.
std::string_view withoutCheckSigns(std::string_view text)
{
    while (!text.empty() && (text.back() == '+' || text.back() == '#')) text.remove_suffix(1);
    return text;
}

// A checkers jump written short, as its first and last squares ("9x27" for 9x18x27).
bool shortJumpMatches(const std::string& id, std::string_view text)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos || text.find('x', x + 1) != std::string_view::npos) return false;
    const std::size_t first = id.find('x');
    const std::size_t last = id.rfind('x');
    return first != std::string::npos && first != last && std::string_view(id).substr(0, first) == text.substr(0, x) &&
           std::string_view(id).substr(last) == text.substr(x);
}

} // namespace

PgnRead readPgn(std::string_view text)
{
    PgnRead read;
    const std::string movetext = mainLineText(text, read.startText);
    bool ended = false;
    std::size_t start = 0;
    while (start < movetext.size()) {
        const std::size_t end = std::min(movetext.find(' ', start), movetext.size());
        std::string_view word = std::string_view(movetext).substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        ++read.movetextWords;
        if (ended) continue;
        if (std::find(resultTokens.begin(), resultTokens.end(), word) != resultTokens.end()) {
            ended = true;
            continue;
        }
        if (word.front() == '$') continue; // a numeric annotation
        const std::size_t dot = word.rfind('.');
        if (dot != std::string_view::npos) word.remove_prefix(dot + 1); // 12. 12... 1.e4
        while (!word.empty() && (word.back() == '?' || word.back() == '!')) word.remove_suffix(1);
        if (word.empty() || word.size() > maxPgnMoveBytes) continue;
        read.moves.emplace_back(word);
        if (read.moves.size() == maxPgnMoves) ended = true;
    }
    return read;
}

GameKind pgnGameKind(std::string_view text, const std::filesystem::path& path)
{
    if (text.find("[Game \"Shogi\"]") != std::string_view::npos) return GameKind::Shogi;
    if (text.find("[GameType \"21\"]") != std::string_view::npos) return GameKind::Checkers;
    if (path.native().size() >= 5 && hasGameFileExtension(path, ".pdn")) return GameKind::Checkers;
    return GameKind::Chess;
}

bool legalMoveMatches(const LegalMove& move, std::string_view text)
{
    if (text.empty()) return false;
    if (text == move.id || text == move.notation) return true;
    if (withoutCheckSigns(move.notation) == withoutCheckSigns(text)) return true;
    return gameKind == GameKind::Checkers && shortJumpMatches(move.id, text);
}
