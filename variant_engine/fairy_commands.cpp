#include "variant_engine/fairy_commands.h"

#include "variant_engine/chess_fen.h"
#include "variant_engine/shogi_text.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Carries no '|', so the reader of "state" replies refuses it rather than showing some other position.
constexpr std::string_view brokenStateLine = "state error";
// The answer to a search that cannot be run: the position is broken or the engine will not start.
constexpr std::string_view noMoveReply = "bestmove (none)\n";

constexpr std::string_view uciGreeting = "id name Fairy\n"
                                         "id author Tovrin\n"
                                         "option name Hash type spin default 16 min 1 max 131072\n"
                                         "option name Skill Level type spin default 20 min -20 max 20\n"
                                         "option name MultiPV type spin default 1 min 1 max 500\n"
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

std::string joinWords(const std::vector<std::string_view>& words)
{
    std::string line;
    for (std::string_view word : words) {
        if (!line.empty()) line.push_back(' ');
        line.append(word);
    }
    return line;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A spin value the engine can read: an optional minus and up to nine digits.
bool isSpinValue(std::string_view value)
{
    if (value.starts_with('-')) value.remove_prefix(1);
    return !value.empty() && value.size() <= 9 &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const char* variantName(Variant variant) { return variant == Variant::Chess ? "chess" : "shogi"; }

void resetToStart(FairySession& session)
{
    startChessGame(session.chess, chessStartPosition());
    shogi::startGame(session.shogi, shogi::startPosition());
    session.positionBroken = false;
    session.positionCommand = "position startpos";
    session.positionStart = "startpos";
    session.positionMoves.clear();
    session.positionLine.clear();
}

void forward(FairySession& session, std::string_view line)
{
    if (engineRunning(*session.engine)) sendToEngine(*session.engine, line);
}

// "setoption name <name words> value <value>".
void setOption(FairySession& session, const std::vector<std::string_view>& words)
{
    const auto valueAt = std::find(words.begin(), words.end(), "value");
    if (words.size() < 3 || words[1] != "name" || valueAt == words.end() || valueAt + 2 != words.end()) return;
    const std::string name = joinWords({words.begin() + 2, valueAt});
    const std::string_view value = *(valueAt + 1);
    if (equalsIgnoringCase(name, "UCI_Variant")) {
        if (value == "chess") {
            session.variant = Variant::Chess;
        } else if (value == "shogi") {
            session.variant = Variant::Shogi;
        } else {
            return;
        }
        resetToStart(session);
        forward(session, std::string("setoption name UCI_Variant value ") + variantName(session.variant));
        return;
    }
    for (int i = 0; i < forwardedOptionCount; ++i) {
        if (!equalsIgnoringCase(name, forwardedOptions[i]) || !isSpinValue(value)) continue;
        session.optionValues[i] = value;
        forward(session, std::string("setoption name ") + forwardedOptions[i] + " value " + std::string(value));
    }
}

// The start text and the move ids of "position startpos|fen <text> [moves <id> ...]".
struct PositionWords {
    bool startpos = false;
    std::string text;
    std::vector<std::string_view> moves;
};

bool splitPosition(const std::vector<std::string_view>& words, PositionWords& out)
{
    if (words.size() < 2) return false;
    std::size_t next = 2;
    if (words[1] == "startpos") {
        out.startpos = true;
    } else if (words[1] == "fen") {
        while (next < words.size() && words[next] != "moves") {
            if (!out.text.empty()) out.text.push_back(' ');
            out.text.append(words[next]);
            ++next;
        }
    } else {
        return false;
    }
    if (next < words.size()) {
        if (words[next] != "moves") return false;
        out.moves.assign(words.begin() + static_cast<std::ptrdiff_t>(next) + 1, words.end());
    }
    return true;
}

// Plays ids from the game as it stands; false when one is not legal (the game is then spoiled).
bool playMoves(FairySession& session, const std::vector<std::string_view>& ids, std::size_t from)
{
    for (std::size_t i = from; i < ids.size(); ++i) {
        const bool played = session.variant == Variant::Chess ? playChessMove(session.chess, ids[i])
                                                              : shogi::playMove(session.shogi, ids[i]);
        if (!played) return false;
    }
    return true;
}

bool startGameAt(FairySession& session, const PositionWords& words)
{
    if (session.variant == Variant::Chess) {
        ChessPosition start = chessStartPosition();
        if (!words.startpos && !readChessFen(words.text, start)) return false;
        startChessGame(session.chess, start);
        return true;
    }
    shogi::Position start = shogi::startPosition();
    if (!words.startpos && !shogi::readPositionText(words.text, start)) return false;
    shogi::startGame(session.shogi, start);
    return true;
}

// What positionStart holds for the command's start.
std::string startKey(const PositionWords& words)
{
    return words.startpos ? "startpos" : "fen " + words.text;
}

// How many of the moves set up now begin the command's moves too.
std::size_t sharedMoves(const FairySession& session, const PositionWords& words)
{
    const auto shared = std::mismatch(session.positionMoves.begin(), session.positionMoves.end(), words.moves.begin(),
                                      words.moves.end());
    return static_cast<std::size_t>(shared.first - session.positionMoves.begin());
}

void takeBackTo(FairySession& session, std::size_t plies)
{
    if (session.variant == Variant::Chess) {
        takeBackChessGame(session.chess, plies);
    } else {
        shogi::takeBack(session.shogi, plies);
    }
}

// A game in progress sends the whole game before every question, and stepping through it or
// into a side line sends nearly the same game again: the game goes back to the longest beginning
// the command shares with the last one and plays only the moves after it, so an answer costs as
// much as the moves that differ.
bool setGame(FairySession& session, const PositionWords& words)
{
    std::size_t kept = 0;
    if (!session.positionBroken && startKey(words) == session.positionStart) {
        kept = sharedMoves(session, words);
        takeBackTo(session, kept);
        session.positionMoves.resize(kept);
    } else {
        session.positionMoves.clear();
        session.positionStart.clear();
        if (!startGameAt(session, words)) return false;
        session.positionStart = startKey(words);
    }
    if (!playMoves(session, words.moves, kept)) return false;
    session.positionMoves.insert(session.positionMoves.end(), words.moves.begin() + static_cast<std::ptrdiff_t>(kept),
                                 words.moves.end());
    return true;
}

void forgetPosition(FairySession& session)
{
    session.positionStart.clear();
    session.positionMoves.clear();
    session.positionLine.clear();
}

// Anything unreadable breaks the position.
bool setPosition(FairySession& session, std::string_view line, const std::vector<std::string_view>& words)
{
    PositionWords position;
    const bool set = splitPosition(words, position) && setGame(session, position);
    if (set) {
        session.positionCommand = joinWords(words);
        session.positionLine = line;
    } else {
        forgetPosition(session);
    }
    return set;
}

// A position line that is the last one accepted with move ids added at its end: only the added
// ids are read and played. False when the line is anything else.
bool extendPosition(FairySession& session, std::string_view line)
{
    const std::string& last = session.positionLine;
    if (session.positionBroken || last.empty() || !line.starts_with(last)) return false;
    const std::string_view tail = line.substr(last.size());
    if (!tail.empty() && !isBlank(tail.front())) return false; // the last word goes on
    std::vector<std::string_view> added = splitWords(tail);
    if (added.empty()) return true;
    std::size_t firstId = 0;
    if (session.positionCommand.find(" moves") == std::string::npos) {
        if (added.front() != "moves") return false;
        firstId = 1;
    }
    if (!playMoves(session, added, firstId)) {
        session.positionBroken = true;
        forgetPosition(session);
        return true;
    }
    session.positionMoves.insert(session.positionMoves.end(), added.begin() + static_cast<std::ptrdiff_t>(firstId),
                                 added.end());
    session.positionCommand += ' ';
    session.positionCommand += joinWords(added);
    session.positionLine = line;
    return true;
}

bool acceptsPositionText(const FairySession& session, std::string_view text)
{
    if (session.variant == Variant::Chess) {
        ChessPosition ignored;
        return readChessFen(text, ignored);
    }
    shogi::Position ignored;
    return shogi::readPositionText(text, ignored);
}

// Starts the engine when it is not running (or has gone) and tells it the options set so far.
bool ensureEngine(FairySession& session)
{
    ForwardedEngine& engine = *session.engine;
    if (engineRunning(engine) && !engine.outputEnded) return true;
    if (!startForwardedEngine(engine, session.enginePath)) return false;
    bool sent = sendToEngine(engine, std::string("setoption name UCI_Variant value ") + variantName(session.variant));
    for (int i = 0; i < forwardedOptionCount; ++i) {
        if (session.optionValues[i].empty()) continue;
        sent = sent && sendToEngine(engine, std::string("setoption name ") + forwardedOptions[i] + " value " +
                                                session.optionValues[i]);
    }
    if (!sent) stopForwardedEngine(engine);
    return sent;
}

void search(FairySession& session, const std::vector<std::string_view>& words, std::string& replies)
{
    ForwardedEngine& engine = *session.engine;
    if (session.positionBroken || !ensureEngine(session)) {
        replies += noMoveReply;
        return;
    }
    // A perft count ends without a best move.
    engine.searching = words.size() < 2 || words[1] != "perft";
    if (!sendToEngine(engine, session.positionCommand) || !sendToEngine(engine, joinWords(words))) {
        // The engine has gone; its reader may have answered already. The next search starts a new one.
        const bool unanswered = engine.searching.exchange(false);
        stopForwardedEngine(engine);
        if (unanswered) replies += noMoveReply;
    }
}

} // namespace

FairySession newFairySession(std::function<void(std::string_view)> relay)
{
    FairySession session;
    session.engine->relay = std::move(relay);
    resetToStart(session);
    return session;
}

void handleFairyCommand(FairySession& session, std::string_view line, bool truncated, std::string& replies)
{
    // Checked before the line is split: it can hold thousands of move ids.
    if (!truncated && extendPosition(session, line)) return;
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
        } else if (session.variant == Variant::Chess) {
            replies += chessStateLine(session.chess);
        } else {
            replies += shogi::stateLine(session.shogi);
        }
        replies.push_back('\n');
    } else if (command == "position") {
        session.positionBroken = truncated || !setPosition(session, line, words);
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
        forward(session, "ucinewgame");
    } else if (command == "go") {
        search(session, words, replies);
    } else if (command == "stop") {
        forward(session, "stop");
    } else if (command == "quit") {
        endFairySession(session);
        session.quit = true;
    }
}

void endFairySession(FairySession& session) { stopForwardedEngine(*session.engine); }
