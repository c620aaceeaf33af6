// The session file as text: its writer, and the reader's first step, which checks the whole text
// line by line and field by field with nothing of the live game touched.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <utility>

#include "core/draw_rules.h"
#include "core/entering_king.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/position_keys.h"
#include "core/text_util.h"
#include "records/position_text.h"
#include "records/record_end.h"
#include "records/session_file.h"

namespace {

constexpr std::int64_t clockLimit = std::int64_t{1} << 40;
constexpr std::int64_t incrementLimit = std::int64_t{1} << 30;
constexpr std::size_t maxNumberChars = 20;
constexpr std::size_t maxLabelBytes = 120;
constexpr std::size_t maxMoveChars = 24;
constexpr std::string_view moveAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@+*=-:";

// Keys and their field counts (the key included), in the order the writer puts them.
struct KeyShape {
    std::string_view key;
    std::size_t fields;
};
constexpr KeyShape keyShapes[] = {{"game", 5}, {"clock", 8}, {"label", 2}, {"root", 2}, {"end", 3}, {"cur", 2}};
constexpr std::size_t nodeFields = 9;

std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// A whole decimal number, as strtoll reads one, within [low, high].
template <typename T>
bool readNumber(std::string_view field, std::int64_t low, std::int64_t high, T& value)
{
    if (field.empty() || field.size() > maxNumberChars) return false;
    const std::string text(field);
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || number < low || number > high) return false;
    value = static_cast<T>(number);
    return true;
}

// Control and direction-override characters would change how the label is drawn.
bool droppedFromLabel(char16_t unit)
{
    return unit < 0x20 || unit == 0x7F || (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

std::u16string labelText(std::string_view field)
{
    std::u16string label;
    for (const char16_t unit : utf8ToWide(field.substr(0, maxLabelBytes)))
        if (!droppedFromLabel(unit)) label.push_back(unit);
    return label;
}

bool readKeyedLine(const std::vector<std::string_view>& f, PendingSession& s)
{
    const std::string_view key = f[0];
    if (key == "game")
        return readNumber(f[1], 0, 2, s.kind) && readNumber(f[2], 0, 2, s.mode) && readNumber(f[3], 0, 1, s.aiSide) &&
               readNumber(f[4], 0, 1, s.flipped);
    if (key == "clock")
        return readNumber(f[1], 0, 1, s.timeControlOn) && readNumber(f[2], -clockLimit, clockLimit, s.clock[0]) &&
               readNumber(f[3], -clockLimit, clockLimit, s.clock[1]) && readNumber(f[4], 0, incrementLimit, s.increment) &&
               readNumber(f[5], 0, clockLimit, s.byoyomi) && readNumber(f[6], 0, 1, s.clockExpired) &&
               readNumber(f[7], 0, 1000, s.manualEndReason);
    if (key == "label") {
        s.label = labelText(f[1]);
        return true;
    }
    if (key == "root") {
        s.root = std::string(f[1]);
        return true;
    }
    if (key == "end") return readNumber(f[1], 0, 3, s.result) && readNumber(f[2], 0, 200, s.endReason);
    return readNumber(f[1], 0, static_cast<std::int64_t>(maxSessionNodes) - 1, s.currentNode);
}

bool isMoveText(std::string_view move)
{
    return !move.empty() && move.size() <= maxMoveChars && move.find_first_not_of(moveAlphabet) == std::string_view::npos;
}

bool readNodeLine(const std::vector<std::string_view>& f, PendingSession& s,
                  std::set<std::pair<std::int32_t, std::string_view>>& seen)
{
    if (s.nodes.size() >= maxSessionNodes) return false;
    const auto index = static_cast<std::int64_t>(s.nodes.size());
    SessionNode node;
    if (index == 0) {
        if (f[1] != "-1" || f[2] != "-") return false;
    } else if (!readNumber(f[1], 0, index - 1, node.parent) || !isMoveText(f[2])) {
        return false;
    }
    node.move = std::string(f[2]);
    if (!readNumber(f[3], -clockLimit, clockLimit, node.clock[0]) || !readNumber(f[4], -clockLimit, clockLimit, node.clock[1]) ||
        !readNumber(f[5], 0, 1, node.analysed) || !readNumber(f[6], -100000, 100000, node.eval) ||
        !readNumber(f[7], 0, 1000, node.evalDepth) ||
        !readNumber(f[8], -1, static_cast<std::int64_t>(maxSessionNodes) - 1, node.mainChild))
        return false;
    if (!seen.emplace(node.parent, f[2]).second) return false; // a duplicated variation
    s.nodes.push_back(std::move(node));
    return true;
}

bool isRecordedEnd(std::int32_t endReason)
{
    // 110: a Link game the host aborted; the host writes it like its other ends.
    return endReason == 0 || endReason == endCheckersRepetition || endReason == endCheckersMoveLimit ||
           (endReason >= endThreefoldClaim && endReason <= endAborted);
}

bool consistent(const PendingSession& s)
{
    if (s.result != 0) {
        if (s.manualEndReason != 0 && s.manualEndReason != static_cast<std::int32_t>(manualEndResign) &&
            s.manualEndReason != static_cast<std::int32_t>(manualEndAgreedDraw))
            return false;
        if (!isRecordedEnd(s.endReason)) return false;
    } else if (s.clockExpired != 0 || s.manualEndReason != 0 || s.endReason != 0) {
        return false;
    }
    if (s.byoyomi != 0 && s.timeControlOn != 0 && s.kind != static_cast<std::int32_t>(GameKind::Shogi)) return false;
    if (s.clockExpired != 0 && (s.timeControlOn == 0 || s.mode == static_cast<std::int32_t>(GameMode::Analysis))) return false;
    const auto count = static_cast<std::int32_t>(s.nodes.size());
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t child = s.nodes[static_cast<std::size_t>(i)].mainChild;
        if (child != -1 && (child >= count || s.nodes[static_cast<std::size_t>(child)].parent != i)) return false;
    }
    if (s.root.empty()) return true;
    const GameKind kept = gameKind;
    gameKind = static_cast<GameKind>(s.kind);
    const bool valid = isValidPositionText(s.root);
    gameKind = kept;
    return valid;
}

// Appends a TAB and the numbers. Appends throughout: a literal joined to a fresh string trips a
// false -Wrestrict in g++ 12.
void addFields(std::string& text, std::initializer_list<std::int64_t> values)
{
    for (const std::int64_t value : values) text.append("\t").append(std::to_string(value));
}

// The label stays one field on one line.
std::string labelField()
{
    std::string label = toUtf8(timeControlText);
    for (char& c : label)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return label;
}

// ---- The recorded end against the rebuilt tree ---------------------------------------------------

std::int32_t sameKeyCount(const std::vector<std::int32_t>& path, const std::string& key)
{
    std::int32_t count = 0;
    for (const std::int32_t n : path)
        if (positionKey(moveTree[static_cast<std::size_t>(n)].position.positionText) == key) ++count;
    return count;
}

// An end the file claims but the position does not show by itself must be one a person or the
// clock could have made there.
bool justifiedEnd(const PendingSession& s, const PositionState& p, std::int32_t node)
{
    const std::int32_t r = s.result;
    const std::int32_t e = s.endReason;
    const std::int32_t side = p.sideToMove == 1 ? 1 : 0;
    const auto kind = static_cast<GameKind>(s.kind);
    const bool draw = r == static_cast<std::int32_t>(GameResult::Draw);
    const bool chess = kind == GameKind::Chess;
    if (e == endResignation || (e == 0 && s.clockExpired == 0 && s.manualEndReason == static_cast<std::int32_t>(manualEndResign))) {
        if (draw) return chess && (p.cannotWin[0] || p.cannotWin[1]);
        if (s.mode == static_cast<std::int32_t>(GameMode::PlayPersona) && r != s.aiSide + 1) return false;
        return !chess || !p.cannotWin[static_cast<std::size_t>(r - 1)];
    }
    if (e == endTimeForfeit || e == endTimeoutDraw || (e == 0 && s.clockExpired == 1)) {
        const std::int32_t expected = p.cannotWin[static_cast<std::size_t>(1 - side)] ? 3 : 2 - side;
        return s.timeControlOn != 0 && r == expected && s.clock[static_cast<std::size_t>(side)] <= 0;
    }
    if (e == endEnteringKing) return kind == GameKind::Shogi && canDeclareEnteringKing(p, side) && r == side + 1;
    if (e == endAgreedDraw || (e == 0 && s.clockExpired == 0 && s.manualEndReason == static_cast<std::int32_t>(manualEndAgreedDraw)))
        return draw;
    // Only a Link host aborts a game, and only a Link game between two people: always a draw.
    if (e == endAborted) return draw && s.mode == static_cast<std::int32_t>(GameMode::TwoPlayers);
    if (!draw) return false;
    if (e == endCheckersRepetition || e == endCheckersMoveLimit)
        return kind == GameKind::Checkers && p.claimCode == static_cast<std::uint32_t>(e);
    if (!chess) return false;
    std::vector<std::int32_t> path = pathToNode(node);
    path.insert(path.begin(), 0);
    const std::string key = positionKey(p.positionText);
    const std::int32_t halfmoves = halfmoveClock(p.positionText);
    switch (e) {
    case endThreefoldClaim: return sameKeyCount(path, key) >= threefoldRepetitions || p.claimCode == endThreefoldClaim;
    case endFiftyMoveClaim: return halfmoves >= fiftyMoveRulePlies || p.claimCode == endFiftyMoveClaim;
    case endFivefoldRepetition: return sameKeyCount(path, key) >= fivefoldRepetitions;
    case endSeventyFiveMoveRule: return halfmoves >= seventyFiveMoveRulePlies;
    default: return false;
    }
}

// The result a game record stated, kept in Analysis: for a reason a record can name, the result
// that reason allows.
bool statedEndAllowed(std::int32_t result, EndReason reason)
{
    const bool draw = result == static_cast<std::int32_t>(GameResult::Draw);
    switch (reason) {
    case endFromPosition:
    case endResignation: return result != 0;
    case endEnteringKing:
    case endTimeForfeit: return result != 0 && !draw;
    case endAgreedDraw:
    case endTimeoutDraw: return draw;
    default: return false;
    }
}

// The last node of the current line once the file's main children are restored.
std::int32_t fileLineEnd(const PendingSession& s)
{
    std::int32_t node = s.currentNode;
    for (;;) {
        const std::vector<std::int32_t>& children = moveTree[static_cast<std::size_t>(node)].children;
        if (children.empty()) return node;
        const std::int32_t main = s.nodes[static_cast<std::size_t>(node)].mainChild;
        node = std::find(children.begin(), children.end(), main) != children.end() ? main : children.front();
    }
}

bool treeMatches(const PendingSession& s)
{
    if (!s.pending || moveTree.size() != s.nodes.size()) return false;
    for (std::size_t i = 1; i < s.nodes.size(); ++i) {
        const MoveNode& node = moveTree[i];
        if (node.parent != s.nodes[i].parent || node.move.id != s.nodes[i].move || !node.hasPosition) return false;
    }
    return true;
}

} // namespace

std::string sessionText()
{
    std::string text(sessionHeader);
    text += "\ngame";
    addFields(text, {static_cast<std::int32_t>(gameKind), static_cast<std::int32_t>(gameMode), aiSide, boardFlipped ? 1 : 0});
    text += "\nclock";
    addFields(text, {timeControlOn, clockMs[0], clockMs[1], incrementMs, byoyomiMs, clockExpired ? 1 : 0, manualEndReason});
    text.append("\nlabel\t").append(labelField());
    text.append("\nroot\t").append(rootText);
    // In Analysis positions stay open to analysis: a record's result waits at the end of the line.
    const RecordEnd end = livePosition.result != GameResult::Running ? RecordEnd{livePosition.result, livePosition.endReason}
                          : gameMode == GameMode::Analysis             ? statedLineEnd()
                                                                        : RecordEnd{};
    text += "\nend";
    addFields(text, {static_cast<std::int32_t>(end.result), end.reason});
    text += "\ncur";
    addFields(text, {currentNode});
    text += "\n";
    for (std::size_t i = 0; i < moveTree.size(); ++i) {
        const MoveNode& node = moveTree[i];
        if (i == 0) {
            text += "n\t-1\t-";
        } else {
            text += "n";
            addFields(text, {node.parent});
            text.append("\t").append(node.move.id);
        }
        addFields(text, {node.clock[0], node.clock[1], node.analysed ? 1 : 0, node.eval, node.evalDepth, node.mainChild});
        text += "\n";
    }
    return text;
}

bool readSessionText(std::string_view text, PendingSession& session)
{
    if (text.find('\0') != std::string_view::npos) return false;
    PendingSession s;
    bool header = false;
    std::set<std::string_view> keys;
    // Parents and moves point into text, which outlives the set.
    std::set<std::pair<std::int32_t, std::string_view>> seen;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        if (!header) {
            if (line != sessionHeader) return false;
            header = true;
            continue;
        }
        const std::vector<std::string_view> fields = splitTabs(line);
        if (fields[0] == "n") {
            if (fields.size() != nodeFields || !readNodeLine(fields, s, seen)) return false;
            continue;
        }
        bool known = false;
        for (const KeyShape& shape : keyShapes) known = known || (shape.key == fields[0] && shape.fields == fields.size());
        if (!known || !keys.insert(fields[0]).second || !readKeyedLine(fields, s)) return false;
    }
    if (!header || keys.size() != std::size(keyShapes) || s.nodes.empty() ||
        static_cast<std::size_t>(s.currentNode) >= s.nodes.size() || !consistent(s))
        return false;
    session = std::move(s);
    return true;
}

bool isSessionPath(const std::filesystem::path& path)
{
    const std::u16string name = path.u16string();
    constexpr std::u16string_view extension = u".tsession";
    if (name.size() < extension.size() + 1) return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        char16_t c = name[name.size() - extension.size() + i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != extension[i]) return false;
    }
    return true;
}

bool rebuiltSessionHolds(const PendingSession& s)
{
    if (!treeMatches(s)) return false;
    const std::int32_t c = s.currentNode;
    const PositionState& at = moveTree[static_cast<std::size_t>(c)].position;
    const auto d = static_cast<std::int32_t>(at.result);
    if (d != 0 && d != s.result) return false;
    const bool shown = d != 0 || s.result == 0;
    if (s.mode == static_cast<std::int32_t>(GameMode::Analysis)) {
        if (shown) return true;
        const MoveNode& last = moveTree[static_cast<std::size_t>(fileLineEnd(s))];
        return statedEndAllowed(s.result, s.endReason) && last.position.result == GameResult::Running;
    }
    if (!moveTree[static_cast<std::size_t>(c)].children.empty()) return false;
    return shown || justifiedEnd(s, at, c);
}

void restoreSessionGame(const PendingSession& s)
{
    for (std::size_t i = 0; i < s.nodes.size(); ++i) {
        MoveNode& node = moveTree[i];
        const SessionNode& saved = s.nodes[i];
        node.clock = saved.clock;
        node.analysed = static_cast<std::uint8_t>(saved.analysed);
        node.eval = saved.eval;
        node.evalDepth = saved.evalDepth;
        node.mainChild = saved.mainChild;
    }
    gameMode = static_cast<GameMode>(s.mode);
    boardFlipped = static_cast<std::uint8_t>(s.flipped);
    aiSide = s.aiSide;
    timeControlOn = s.timeControlOn;
    clockMs = s.clock;
    incrementMs = static_cast<std::int32_t>(s.increment);
    clockExpired = static_cast<std::uint8_t>(s.clockExpired);
    byoyomiMs = s.byoyomi;
    manualEndReason = static_cast<std::uint32_t>(s.manualEndReason);
    timeControlText = s.label;
    currentNode = s.currentNode;
    viewedNode = -1;
    livePosition = moveTree[static_cast<std::size_t>(s.currentNode)].position;
}

void keepSessionEnd(const PendingSession& s)
{
    if (s.result == 0 || livePosition.result != GameResult::Running) return;
    const RecordEnd end{static_cast<GameResult>(s.result), s.endReason};
    if (gameMode == GameMode::Analysis) {
        keepStatedEnd(currentLineNodes().back(), end);
        return;
    }
    livePosition.result = end.result;
    livePosition.endReason = end.reason;
    moveTree[static_cast<std::size_t>(currentNode)].position = livePosition;
}
