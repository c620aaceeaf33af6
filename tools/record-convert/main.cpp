// Converts a shogi game record or position text into another format through the code the
// program uses: the readers, the position check, the rules service (our Fairy in the program
// folder) for every position, and the writers.
//   record-convert IN OUT
// The extensions choose the formats: .kif (Shift_JIS) and .kifu (UTF-8) KIF, .csa CSA, .sfen an
// SFEN position, .usi a USI position command. A refused input ends with exit code 2 and one line
// saying why; a failure that is not the input's (no rules service, an unwritable OUT) with 1.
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
#include "core/rules_service.h"
#include "core/text_util.h"
#include "records/csa_record.h"
#include "records/game_clipboard.h"
#include "records/kif_record.h"
#include "records/position_text.h"
#include "records/shogi_record_file.h"
#include "records/usi.h"

namespace {

constexpr std::uintmax_t maxInputBytes = 1'000'000;

// A reason the input is refused.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool isFormat(const std::filesystem::path& path)
{
    for (const char* extension : {".kif", ".kifu", ".csa", ".sfen", ".usi"})
        if (hasGameFileExtension(path, extension)) return true;
    return false;
}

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

void readRecord(const std::filesystem::path& path, std::string& root, std::vector<std::string>& moves)
{
    const std::string bytes = readInput(path);
    bool ok = true;
    if (hasGameFileExtension(path, ".kif") || hasGameFileExtension(path, ".kifu")) {
        ok = readKif(decodeKifBytes(bytes), root, moves);
    } else if (hasGameFileExtension(path, ".csa")) {
        ok = readCsa(std::string_view(bytes).substr(bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0), root, moves);
    } else if (hasGameFileExtension(path, ".sfen")) {
        root = sfenToPosition(lineText(bytes));
        ok = !root.empty();
    } else {
        readUsiPosition(lineText(bytes), root, moves);
    }
    if (!ok) throw Refusal("not a readable record");
    if (root == shogiStartText) root.clear();
    gameKind = GameKind::Shogi;
    if (!root.empty() && !isValidPositionText(root)) throw Refusal("the start position is not a shogi position");
}

PositionState positionAfter(EngineContext& context, const std::vector<std::string>& ids)
{
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(GameKind::Shogi);
    request.startText = rootText;
    request.moves = ids;
    return queryPositionState(context, request);
}

// The live game becomes the record: its start and one line of moves, each position from the
// rules service, with the last move current.
void replayRecord(EngineContext& context, const std::string& root, const std::vector<std::string>& moves)
{
    gameKind = GameKind::Shogi;
    boardWidth = 9;
    rootText = root;
    moveTree.assign(1, MoveNode{});
    try {
        livePosition = positionAfter(context, {});
    } catch (const std::runtime_error&) {
        throw Refusal("the rules refuse the start position");
    }
    moveTree[0].position = livePosition;
    moveTree[0].hasPosition = 1;
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const std::string id = csaTokenToMove(moves[i]);
        const std::int32_t index = findMoveIndex(livePosition, id);
        if (livePosition.result != GameResult::Running || index < 0)
            throw Refusal("move " + std::to_string(i + 1) + " (" + moves[i] + ") does not fit the position");
        MoveNode node;
        node.move = livePosition.legalMoves[static_cast<std::size_t>(index)];
        node.parent = static_cast<std::int32_t>(moveTree.size() - 1);
        ids.push_back(id);
        node.position = livePosition = positionAfter(context, ids);
        node.hasPosition = 1;
        moveTree[static_cast<std::size_t>(node.parent)].children.push_back(static_cast<std::int32_t>(moveTree.size()));
        moveTree.push_back(std::move(node));
    }
    currentNode = static_cast<std::int32_t>(moveTree.size() - 1);
}

std::string outputBytes(const std::filesystem::path& path)
{
    if (hasGameFileExtension(path, ".sfen")) return positionToSfen(livePosition.positionText) + "\n";
    if (hasGameFileExtension(path, ".usi")) return clipboardLineText() + "\n";
    return shogiRecordBytes(path);
}

int fail(int code, const std::string& reason)
{
    std::fprintf(stderr, "record-convert: %s\n", reason.c_str());
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return fail(2, "usage: record-convert IN OUT (.kif .kifu .csa .sfen .usi)");
    try {
        const std::filesystem::path in = std::filesystem::absolute(argv[1]);
        const std::filesystem::path out = std::filesystem::absolute(argv[2]);
        if (!isFormat(in)) return fail(2, "unknown input format: " + in.string());
        if (!isFormat(out)) return fail(2, "unknown output format: " + out.string());
        std::string root;
        std::vector<std::string> moves;
        readRecord(in, root, moves);

        std::filesystem::current_path(TOVRIN_PROGRAM_DIR);
        if (!std::filesystem::exists(fairyProgram)) return fail(1, "no rules service: Fairy is missing");
        EngineContext context;
        replayRecord(context, root, moves);
        if (!writeFileAtomically(out, outputBytes(out), false)) return fail(1, "cannot write " + out.string());
        return 0;
    } catch (const Refusal& refusal) {
        return fail(2, refusal.what());
    } catch (const std::exception& failure) {
        return fail(1, std::string("the rules service failed: ") + failure.what());
    }
}
