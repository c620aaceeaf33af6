// Converts a game record or position text into another format through the code the program
// uses: the readers, the position check, the rules service (our Fairy in the program folder) for
// every position, and the writers.
//   record-convert IN OUT
// The extensions choose the formats: .kif (Shift_JIS) and .kifu (UTF-8) KIF, .csa CSA, .sfen an
// SFEN position, .usi a USI position command (these five shogi only); .pgn, .pdn and .txt
// PGN-style text of any game (the game from its tags, or checkers for .pdn); .tsession the session
// file with its whole tree; .html the printable record (written only). Writing follows the save
// road: a chess game written to .kif is PGN text. A refused input ends with exit code 2 and one
// line saying why; a failure that is not the input's (no rules service, an unwritable OUT) with 1.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/engine_process.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/rules_service.h"
#include "core/text_util.h"
#include "core/text_tables.h"
#include "records/csa_record.h"
#include "records/game_clipboard.h"
#include "records/kif_record.h"
#include "records/pgn_record.h"
#include "records/position_text.h"
#include "records/record_bytes.h"
#include "records/record_end.h"
#include "records/session_file.h"
#include "records/shogi_record_file.h"
#include "records/usi.h"

namespace {

constexpr std::uintmax_t maxInputBytes = 1'000'000;

// A reason the input is refused.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool isShogiFormat(const std::filesystem::path& path)
{
    for (const char* extension : {".kif", ".kifu", ".csa", ".sfen", ".usi"})
        if (hasGameFileExtension(path, extension)) return true;
    return false;
}

bool isPgnFormat(const std::filesystem::path& path)
{
    for (const char* extension : {".pgn", ".pdn", ".txt"})
        if (hasGameFileExtension(path, extension)) return true;
    return false;
}

bool isFormat(const std::filesystem::path& path, bool output)
{
    return isShogiFormat(path) || isPgnFormat(path) || hasGameFileExtension(path, ".tsession") ||
           (output && isHtmlPath(path));
}

// A session file's tree: each node's parent and move, in file order.
PendingSession session;

std::string readInput(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw Refusal("cannot read " + path.string());
    if (size == 0 || size > maxInputBytes) throw Refusal("the file must hold 1 to 1000000 bytes");
    std::string bytes = readWholeFile(path);
    if (bytes.empty() || bytes.size() > maxInputBytes) throw Refusal("cannot read " + path.string());
    return bytes;
}

// A one-line text file: without a byte-order mark and surrounding white space.
std::string lineText(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(bytes.substr(first, bytes.find_last_not_of(" \t\r\n") - first + 1));
}

// The start position, the moves and the result a record file states.
void readRecord(const std::filesystem::path& path, std::string& root, std::vector<std::string>& moves, RecordEnd& end)
{
    const std::string bytes = readInput(path);
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (hasGameFileExtension(path, ".tsession")) {
        if (!readSessionText(text, session)) throw Refusal("not a readable session file");
        gameKind = static_cast<GameKind>(session.kind);
        root = session.root;
        return;
    }
    // A chess or checkers game saved under a KIF or CSA name is PGN-style text.
    if (isPgnFormat(path) || (isShogiFormat(path) && beginsWithTag(text))) {
        PgnRead read = readPgn(text, path);
        if (read.startText.empty() && read.movetextWords == 0) throw Refusal("no moves and no start position");
        gameKind = read.kind;
        root = std::move(read.startText);
        moves = std::move(read.moves);
        end = read.end;
        if (!root.empty() && !isValidPositionText(root)) throw Refusal("the start position is not one of this game");
        return;
    }
    ShogiRecord record;
    bool ok = true;
    if (hasGameFileExtension(path, ".kif") || hasGameFileExtension(path, ".kifu")) {
        ok = readKif(decodeKifBytes(bytes), record);
    } else if (hasGameFileExtension(path, ".csa")) {
        ok = readCsa(text, record);
    } else if (hasGameFileExtension(path, ".sfen")) {
        record.rootText = sfenToPosition(lineText(bytes));
        ok = !record.rootText.empty();
    } else {
        readUsiPosition(lineText(bytes), record.rootText, record.moves);
    }
    if (!ok) throw Refusal(record.refusal.empty() ? "not a readable record" : "not a readable record: " + record.refusal);
    root = record.rootText == shogiStartText ? std::string() : std::move(record.rootText);
    moves = std::move(record.moves);
    end = record.end;
    gameKind = GameKind::Shogi;
    if (!root.empty() && !isValidPositionText(root)) throw Refusal("the start position is not a shogi position");
}

PositionState positionAfter(EngineContext& context, const std::vector<std::string>& ids)
{
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(gameKind);
    request.startText = rootText;
    request.moves = ids;
    return queryPositionState(context, request);
}

// Appends the move the text names at parent; false when none fits.
bool addNode(EngineContext& context, std::int32_t parent, const std::string& text)
{
    const PositionState& at = moveTree[static_cast<std::size_t>(parent)].position;
    if (at.result != GameResult::Running) return false;
    // A CSA token names the piece after the move: it is read in the position before it.
    const std::int32_t index = findRecordMove(at, csaTokenToMove(text, at));
    if (index < 0) return false;
    MoveNode node;
    node.move = at.legalMoves[static_cast<std::size_t>(index)];
    node.parent = parent;
    std::vector<std::string> ids = pathMoveIds(parent);
    ids.push_back(node.move.id);
    node.position = positionAfter(context, ids);
    node.hasPosition = 1;
    moveTree[static_cast<std::size_t>(parent)].children.push_back(static_cast<std::int32_t>(moveTree.size()));
    moveTree.push_back(std::move(node));
    return true;
}

// The live game becomes the session: its whole tree, each position from the rules service, and
// what the moves do not carry from the file.
void replaySession(EngineContext& context)
{
    for (std::size_t i = 1; i < session.nodes.size(); ++i) {
        const SessionNode& saved = session.nodes[i];
        if (!addNode(context, saved.parent, saved.move))
            throw Refusal("node " + std::to_string(i) + " (" + saved.move + ") does not fit the position");
    }
    // The same checks of the recorded end as the program's own load.
    session.pending = true;
    if (!rebuiltSessionHolds(session)) throw Refusal("the recorded end of the game does not fit its moves");
    restoreSessionGame(session);
    keepSessionEnd(session);
}

// The live game becomes the record: its start and one line of moves, each position from the
// rules service, with the last move current.
void replayRecord(EngineContext& context, const std::string& root, const std::vector<std::string>& moves, const RecordEnd& end)
{
    boardWidth = gameKind == GameKind::Shogi ? 9 : 8;
    gameMode = GameMode::Analysis; // as an imported record starts
    rootText = root;
    moveTree.assign(1, MoveNode{});
    try {
        livePosition = positionAfter(context, {});
    } catch (const std::runtime_error&) {
        throw Refusal("the rules refuse the start position");
    }
    moveTree[0].position = livePosition;
    moveTree[0].hasPosition = 1;
    if (!session.nodes.empty()) {
        replaySession(context);
        return;
    }
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (!addNode(context, static_cast<std::int32_t>(moveTree.size() - 1), moves[i]))
            throw Refusal("move " + std::to_string(i + 1) + " (" + moves[i] + ") does not fit the position");
    }
    currentNode = static_cast<std::int32_t>(moveTree.size() - 1);
    livePosition = moveTree.back().position;
    keepStatedEnd(currentNode, end);
}

std::string outputBytes(const std::filesystem::path& path)
{
    const bool shogi = gameKind == GameKind::Shogi;
    if (hasGameFileExtension(path, ".tsession")) return sessionText();
    if (hasGameFileExtension(path, ".sfen") || hasGameFileExtension(path, ".usi")) {
        if (!shogi) throw Refusal("SFEN and USI are shogi formats");
        if (hasGameFileExtension(path, ".sfen"))
            return positionToSfen(livePosition.positionText, pathToNode(currentNode).size() + 1) + "\n";
        return clipboardLineText() + "\n";
    }
    return recordBytesByExtension(path);
}

int fail(int code, const std::string& reason)
{
    std::fprintf(stderr, "record-convert: %s\n", reason.c_str());
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return fail(2, "usage: record-convert IN OUT (.kif .kifu .csa .sfen .usi .pgn .pdn .txt .tsession .html)");
    try {
        const std::filesystem::path in = std::filesystem::absolute(argv[1]);
        const std::filesystem::path out = std::filesystem::absolute(argv[2]);
        if (!isFormat(in, false)) return fail(2, "unknown input format: " + in.string());
        if (!isFormat(out, true)) return fail(2, "unknown output format: " + out.string());
        std::string root;
        std::vector<std::string> moves;
        RecordEnd end;
        readRecord(in, root, moves, end);

        std::filesystem::current_path(TOVRIN_PROGRAM_DIR);
        if (!std::filesystem::exists(fairyProgram)) return fail(1, "no rules service: Fairy is missing");
        // The printable record's headings are the program's own texts.
        if (isHtmlPath(out)) loadStartUpTexts();
        EngineContext context;
        replayRecord(context, root, moves, end);
        const std::string bytes = outputBytes(out);
        if (bytes.empty()) return fail(1, "this program cannot write " + out.string() + " yet");
        if (!writeFileAtomically(out, bytes, false)) return fail(1, "cannot write " + out.string());
        return 0;
    } catch (const Refusal& refusal) {
        return fail(2, refusal.what());
    } catch (const std::exception& failure) {
        return fail(1, std::string("the rules service failed: ") + failure.what());
    }
}
