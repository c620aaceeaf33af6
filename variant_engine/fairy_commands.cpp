#include "variant_engine/fairy_commands.h"

#include "variant_engine/chess_fen.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Carries no '|', so the reader of "state" replies refuses it rather than showing some other position.
constexpr std::string_view brokenStateLine = "state error";

constexpr std::string_view uciGreeting = "id name Fairy\n"
                                         "id author Tovrin\n"
                                         "option name UCI_Variant type combo default chess var chess var shogi\n"
                                         "uciok\n";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !isBlank(line[end])) ++end;
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void resetToStart(FairySession& session)
{
    startChessGame(session.chess, chessStartPosition());
    session.positionBroken = session.variant != Variant::Chess;
}

// "setoption name <name words> value <value words>"; only the variant matters here.
void setOption(FairySession& session, const std::vector<std::string_view>& words)
{
    const auto valueAt = std::find(words.begin(), words.end(), "value");
    if (words.size() < 3 || words[1] != "name" || valueAt == words.end() || valueAt + 2 != words.end()) return;
    if (valueAt != words.begin() + 3 || !equalsIgnoringCase(words[2], "UCI_Variant")) return;
    const std::string_view value = *(valueAt + 1);
    if (value == "chess") {
        session.variant = Variant::Chess;
    } else if (value == "shogi") {
        session.variant = Variant::Shogi;
    } else {
        return;
    }
    resetToStart(session);
}

// "position startpos|fen <text> [moves <id> ...]". Anything unreadable breaks the position.
bool setPosition(FairySession& session, const std::vector<std::string_view>& words)
{
    if (session.variant != Variant::Chess || words.size() < 2) return false;
    std::size_t next = 2;
    ChessPosition start;
    if (words[1] == "startpos") {
        start = chessStartPosition();
    } else if (words[1] == "fen") {
        std::string text;
        while (next < words.size() && words[next] != "moves") {
            if (!text.empty()) text.push_back(' ');
            text.append(words[next]);
            ++next;
        }
        if (!readChessFen(text, start)) return false;
    } else {
        return false;
    }
    ChessGame game;
    startChessGame(game, start);
    if (next < words.size()) {
        if (words[next] != "moves") return false;
        for (++next; next < words.size(); ++next) {
            if (!playChessMove(game, words[next])) return false;
        }
    }
    session.chess = std::move(game);
    return true;
}

bool acceptsPositionText(const FairySession& session, std::string_view text)
{
    ChessPosition ignored;
    return session.variant == Variant::Chess && readChessFen(text, ignored);
}

} // namespace

FairySession newFairySession()
{
    FairySession session;
    resetToStart(session);
    return session;
}

void handleFairyCommand(FairySession& session, std::string_view line, bool truncated, std::string& replies)
{
    const std::vector<std::string_view> words = splitWords(line);
    if (words.empty()) return;
    const std::string_view command = words[0];

    if (command == "validate") {
        // The text is everything after "validate ", blanks included: they count towards its length.
        const std::size_t start = line.find("validate") + 8;
        const std::string_view text = start < line.size() ? line.substr(start + 1) : std::string_view{};
        const bool valid = !truncated && acceptsPositionText(session, text);
        replies += valid ? "valid 1\n" : "valid 0\n";
    } else if (command == "state") {
        if (session.positionBroken) {
            replies += brokenStateLine;
        } else {
            replies += chessStateLine(session.chess);
        }
        replies.push_back('\n');
    } else if (command == "position") {
        session.positionBroken = truncated || !setPosition(session, words);
    } else if (truncated) {
        return;
    } else if (command == "uci") {
        replies += uciGreeting;
    } else if (command == "isready") {
        replies += "readyok\n";
    } else if (command == "setoption") {
        setOption(session, words);
    } else if (command == "ucinewgame") {
        resetToStart(session);
    } else if (command == "quit") {
        session.quit = true;
    }
}
