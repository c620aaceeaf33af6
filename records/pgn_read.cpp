// The PGN-style reader: what chess sites, databases and checkers programs export.
#include <algorithm>
#include <array>

#include "core/live_game.h"
#include "core/text_util.h"
#include "records/pgn_record.h"
#include "records/shogi_record_file.h"

namespace {

constexpr std::array<std::string_view, 8> resultTokens = {"1-0", "0-1", "1/2-1/2", "\xC2\xBD-\xC2\xBD",
                                                          "2-0", "0-2", "1-1",     "*"};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

GameResult tokenResult(std::string_view token)
{
    // The first side's score comes first, in PDN as in PGN: 2-0 and 1-0 are wins of the side that
    // moves first.
    if (token == "1-0" || token == "2-0") return GameResult::FirstWins;
    if (token == "0-1" || token == "0-2") return GameResult::SecondWins;
    if (token == "1/2-1/2" || token == "1-1" || token == "\xC2\xBD-\xC2\xBD") return GameResult::Draw;
    return GameResult::Running;
}

// A tag pair at text[open] ("[Name "value"]"): its name and value, with \" and \\ in the value
// read as the characters they stand for and "]" inside it kept. The index after the tag's "]", or
// npos when the tag never closes.
std::size_t readTag(std::string_view text, std::size_t open, std::string& name, std::string& value)
{
    std::size_t i = open + 1;
    while (i < text.size() && isSpace(text[i])) ++i;
    while (i < text.size() && !isSpace(text[i]) && text[i] != '"' && text[i] != ']') name.push_back(text[i++]);
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i < text.size() && text[i] == '"') {
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            // A value that runs into the next line is no quoted value: the tag ends at its first "]".
            if (text[i] == '\n') {
                value.clear();
                i = open;
                break;
            }
            if (text[i] == '\\' && i + 1 < text.size()) ++i;
            value.push_back(text[i]);
        }
    }
    const std::size_t close = text.find(']', i);
    return close == std::string_view::npos ? close : close + 1;
}

// The chess piece on a square of a FEN board field ("e1"), '.' when empty or unknown.
char chessPieceAt(std::string_view board, char file, char rank)
{
    int row = 0;
    int column = 0;
    for (const char c : board) {
        if (c == '/') {
            ++row;
            column = 0;
        } else if (c >= '1' && c <= '8') {
            column += c - '0';
        } else {
            if (row == '8' - rank && column == file - 'a') return c;
            ++column;
        }
    }
    return '.';
}

// Exporters carry castling rights the board cannot have (a study's position with the king or the
// rook moved): only those the king and rook on their home squares allow are kept.
std::string withPossibleCastling(const std::string& fen)
{
    std::vector<std::string> fields = splitString(fen, ' ');
    if (fields.size() < 3 || fields[2] == "-") return fen;
    struct Right {
        char letter, king, rookFile, rank;
    };
    constexpr std::array<Right, 4> rights = {{{'K', 'K', 'h', '1'}, {'Q', 'K', 'a', '1'}, {'k', 'k', 'h', '8'}, {'q', 'k', 'a', '8'}}};
    std::string kept;
    for (const char letter : fields[2]) {
        const auto right = std::find_if(rights.begin(), rights.end(), [&](const Right& r) { return r.letter == letter; });
        // Other letters are the rules service's to judge.
        const bool possible = right == rights.end() ||
                              (chessPieceAt(fields[0], 'e', right->rank) == right->king &&
                               chessPieceAt(fields[0], right->rookFile, right->rank) == (right->king == 'K' ? 'R' : 'r'));
        if (possible) kept.push_back(letter);
    }
    fields[2] = kept.empty() ? "-" : kept;
    std::string text;
    for (const std::string& field : fields) text.append(text.empty() ? "" : " ").append(field);
    return text;
}

std::string startTextOfKind(std::string text, GameKind kind)
{
    while (!text.empty() && isSpace(text.back())) text.pop_back();
    while (!text.empty() && isSpace(text.front())) text.erase(0, 1);
    if (kind == GameKind::Chess) return withPossibleCastling(text);
    // PDN ends a position with a full stop.
    if (kind == GameKind::Checkers && text.ends_with('.')) text.pop_back();
    return text;
}

// The tags of the game that decide its kind.
struct KindTags {
    std::string game;
    std::string gameType;
};

GameKind kindOf(const KindTags& tags, const std::filesystem::path& path)
{
    if (tags.game == "Shogi") return GameKind::Shogi;
    // PDN may give the whole description, "21,B,8,8,N1,0".
    if (tags.gameType == "21" || tags.gameType.starts_with("21,")) return GameKind::Checkers;
    if (path.native().size() >= 5 && hasGameFileExtension(path, ".pdn")) return GameKind::Checkers;
    return GameKind::Chess;
}

// One word of the main line: a move, or the result that ends the game.
class MainLine {
public:
    explicit MainLine(PgnRead& read) : read(read) {}

    bool ended() const { return gameOver; }
    bool started() const { return read.movetextWords > 0; }

    void add(std::string_view word)
    {
        if (word.empty()) return;
        ++read.movetextWords;
        if (std::find(resultTokens.begin(), resultTokens.end(), word) != resultTokens.end()) {
            read.end.result = tokenResult(word);
            gameOver = true;
            return;
        }
        if (full || word.front() == '$') return; // $: a numeric annotation
        const std::size_t dot = word.rfind('.');
        if (dot != std::string_view::npos) word.remove_prefix(dot + 1); // 12. 12... 1.e4
        while (!word.empty() && (word.back() == '?' || word.back() == '!')) word.remove_suffix(1);
        if (word.empty() || word.size() > maxPgnMoveBytes) return;
        read.moves.emplace_back(word);
        full = read.moves.size() == maxPgnMoves;
    }

private:
    PgnRead& read;
    bool gameOver = false;
    bool full = false;
};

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

// A chess move as other programs write it: the piece, what is given of the origin, the target and
// the promotion piece; or castling.
struct LooseMove {
    char piece = 0; // K Q R B N, 0 for a pawn or a move given by both squares
    char fromFile = 0;
    char fromRank = 0;
    char toFile = 0;
    char toRank = 0;
    char promotion = 0;
    std::string_view castling; // "O-O" or "O-O-O"
};

bool isFile(char c)
{
    return c >= 'a' && c <= 'h';
}

bool isRank(char c)
{
    return c >= '1' && c <= '8';
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool readLooseMove(std::string_view text, LooseMove& move)
{
    text = withoutCheckSigns(text);
    if (text == "O-O" || text == "0-0") {
        move.castling = "O-O";
        return true;
    }
    if (text == "O-O-O" || text == "0-0-0") {
        move.castling = "O-O-O";
        return true;
    }
    if (!text.empty() && std::string_view("KQRBN").find(text.front()) != std::string_view::npos) {
        move.piece = text.front();
        text.remove_prefix(1);
    }
    // e8=Q, e8Q, e8q
    if (text.size() >= 3 && std::string_view("QRBNqrbn").find(text.back()) != std::string_view::npos &&
        (isRank(text[text.size() - 2]) || text[text.size() - 2] == '=')) {
        move.promotion = upper(text.back());
        text.remove_suffix(1);
        if (text.ends_with('=')) text.remove_suffix(1);
    }
    if (text.size() < 2 || !isFile(text[text.size() - 2]) || !isRank(text.back())) return false;
    move.toFile = text[text.size() - 2];
    move.toRank = text.back();
    text.remove_suffix(2);
    if (!text.empty() && (text.back() == 'x' || text.back() == '-' || text.back() == ':')) text.remove_suffix(1);
    if (!text.empty() && isFile(text.front())) {
        move.fromFile = text.front();
        text.remove_prefix(1);
    }
    if (!text.empty() && isRank(text.front())) {
        move.fromRank = text.front();
        text.remove_prefix(1);
    }
    return text.empty();
}

bool looselyNames(const LooseMove& loose, const LegalMove& legal)
{
    const std::string_view notation = withoutCheckSigns(legal.notation);
    if (!loose.castling.empty()) return notation == loose.castling;
    const std::string& id = legal.id;
    if (id.size() < 4 || notation.starts_with("O-O")) return false;
    const char piece = std::string_view("KQRBN").find(notation.front()) != std::string_view::npos ? notation.front() : 0;
    // Without a piece letter a move is a pawn's, unless both its squares are given.
    const bool bothSquares = loose.fromFile != 0 && loose.fromRank != 0;
    if (loose.piece != piece && !(loose.piece == 0 && bothSquares)) return false;
    if (id[2] != loose.toFile || id[3] != loose.toRank) return false;
    if ((loose.fromFile != 0 && id[0] != loose.fromFile) || (loose.fromRank != 0 && id[1] != loose.fromRank)) return false;
    const char promotion = id.size() >= 5 ? upper(id[4]) : 0;
    return promotion == loose.promotion;
}

} // namespace

PgnRead readPgn(std::string_view text, const std::filesystem::path& path)
{
    PgnRead read;
    MainLine line(read);
    KindTags kindTags;
    std::string fen;
    std::string resultTag;
    std::string word;
    const auto endWord = [&] {
        line.add(word);
        word.clear();
    };
    bool lineComment = false;
    bool braceComment = false;
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size() && !line.ended(); ++i) {
        const char c = text[i];
        if (lineComment) {
            lineComment = c != '\n';
            continue;
        }
        if (braceComment) {
            braceComment = c != '}';
            continue;
        }
        // An escape line: other programs' data, not the game.
        if (c == '%' && (i == 0 || text[i - 1] == '\n')) {
            lineComment = true;
            continue;
        }
        if (c == '{' || c == ';' || c == '(' || c == ')' || (c == '[' && depth == 0) || isSpace(c)) endWord();
        if (line.ended()) break;
        if (c == '{') {
            braceComment = true;
        } else if (c == ';') {
            lineComment = true;
        } else if (c == '[' && depth == 0) {
            // Tags after moves belong to the next game.
            if (line.started()) break;
            std::string name, value;
            const std::size_t next = readTag(text, i, name, value);
            if (next == std::string_view::npos) break; // an open tag ends the scan
            if (name == "FEN" && !value.empty()) fen = value; // a later FEN tag replaces an earlier one
            if (name == "Result") resultTag = value;
            if (name == "Game") kindTags.game = value;
            if (name == "GameType") kindTags.gameType = value;
            i = next - 1;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (c == '(') {
            ++depth;
        } else if (depth == 0 && !isSpace(c)) {
            word.push_back(c);
        }
    }
    endWord();
    read.kind = kindOf(kindTags, path);
    read.startText = startTextOfKind(fen, read.kind);
    if (read.end.result == GameResult::Running) read.end.result = tokenResult(resultTag);
    return read;
}

bool beginsWithTag(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && isSpace(text[first])) ++first;
    return first < text.size() && text[first] == '[';
}

GameKind pgnGameKind(std::string_view text, const std::filesystem::path& path)
{
    return readPgn(text, path).kind;
}

bool legalMoveMatches(const LegalMove& move, std::string_view text)
{
    if (text.empty()) return false;
    if (text == move.id || text == move.notation) return true;
    if (withoutCheckSigns(move.notation) == withoutCheckSigns(text)) return true;
    return gameKind == GameKind::Checkers && shortJumpMatches(move.id, text);
}

std::int32_t findRecordMove(const PositionState& position, std::string_view text)
{
    const std::vector<LegalMove>& moves = position.legalMoves;
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (legalMoveMatches(moves[i], text)) return static_cast<std::int32_t>(i);
    LooseMove loose;
    if (gameKind != GameKind::Chess || !readLooseMove(text, loose)) return -1;
    std::int32_t found = -1;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (!looselyNames(loose, moves[i])) continue;
        if (found >= 0) return -1; // ambiguous: refused as before
        found = static_cast<std::int32_t>(i);
    }
    return found;
}
