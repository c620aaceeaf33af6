// Opening a game file of any kind and replaying its moves through the ordinary move road.
#include "records/record_import.h"

#include <cstdlib>
#include <system_error>

#include "core/session/game_clock.h"
#include "core/session/game_session.h"
#include "core/session/session_engine.h"
#include "core/shell_services.h"
#include "core/text_util.h"
#include "records/csa_record.h"
#include "records/kif_record.h"
#include "records/pgn_record.h"
#include "records/position_text.h"
#include "records/record_end.h"
#include "records/session_file.h"
#include "records/shogi_record_file.h"

std::deque<std::string> replayQueue;
LoadBackup loadBackup;
std::int64_t loadFailureTime = noLoadFailureTime;

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view sessionHead = "tovrin-session ";
constexpr std::string_view kifMoveTableHead = "手数----";

struct RecordFile {
    GameKind kind = GameKind::Chess;
    std::string startText;
    std::vector<std::string> moves;
    RecordEnd end;
};

// The result the file states, kept at the last node once the replay has played every move.
RecordEnd recordEnd;

// The file's bytes when its size is known and within limits; nothing otherwise.
bool readGameFile(const std::filesystem::path& path, std::string& bytes)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > maxGameFileBytes) return false;
    bytes = readWholeFile(path);
    return !bytes.empty() && bytes.size() <= maxGameFileBytes;
}

bool onlyWhiteSpace(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

enum class ShogiFormat { None, Kif, Csa };

ShogiFormat shogiFormat(const std::filesystem::path& path, std::string_view text)
{
    // A chess or checkers game saved under a KIF or CSA name is PGN-style text.
    if (beginsWithTag(text)) return ShogiFormat::None;
    if (hasGameFileExtension(path, ".kif") || hasGameFileExtension(path, ".kifu") ||
        text.find(kifMoveTableHead) != std::string_view::npos)
        return ShogiFormat::Kif;
    if (hasGameFileExtension(path, ".csa") || text.starts_with("V2")) return ShogiFormat::Csa;
    return ShogiFormat::None;
}

bool readShogiRecord(bool kif, std::string_view text, RecordFile& record)
{
    record.kind = GameKind::Shogi;
    const std::string decoded = kif ? decodeKifBytes(text) : std::string(text);
    ShogiRecord read;
    if (!(kif ? readKif(decoded, read) : readCsa(decoded, read))) return false;
    record.startText = std::move(read.rootText);
    record.moves = std::move(read.moves);
    record.end = read.end;
    // An empty record must at least look like one.
    if (record.moves.empty() && record.startText.empty()) {
        const bool marked = kif ? decoded.find("手合割") != std::string::npos || decoded.find("手数") != std::string::npos
                                : decoded.find("PI") != std::string::npos;
        if (!marked) return false;
    }
    return true;
}

bool readPgnRecord(const std::filesystem::path& path, std::string_view text, RecordFile& record)
{
    PgnRead read = readPgn(text, path);
    if (read.startText.empty() && read.movetextWords == 0) return false;
    record.kind = read.kind;
    record.startText = std::move(read.startText);
    record.moves = std::move(read.moves);
    record.end = read.end;
    return true;
}

void playReplayEntry(const std::string& entry)
{
    if (entry.starts_with("@")) {
        const int node = std::atoi(entry.c_str() + 1);
        if (node < 0 || static_cast<std::size_t>(node) >= moveTree.size() || engineError) {
            abandonLoad();
            return;
        }
        goToNode(node, true);
        return;
    }
    const std::int32_t index = findRecordMove(livePosition, csaTokenToMove(entry));
    if (index < 0 || livePosition.result != GameResult::Running || engineError) {
        abandonLoad();
        return;
    }
    playMove(index);
}

} // namespace

bool importGameFile(const std::filesystem::path& path)
{
    if (matchSeats[seatLinkGame] >= 0 || loadBackup.held || pendingSession.pending) return false;
    std::string bytes;
    if (!readGameFile(path, bytes) || onlyWhiteSpace(bytes)) return false;
    std::string_view text = bytes;
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    // The content decides, not the name.
    if (text.starts_with(sessionHead)) return readSession(text);

    RecordFile record;
    const ShogiFormat shogi = shogiFormat(path, text);
    const bool read = shogi == ShogiFormat::None ? readPgnRecord(path, text, record)
                                                  : readShogiRecord(shogi == ShogiFormat::Kif, text, record);
    if (!read) return false;

    backupGameBeforeLoad();
    switchGame(record.kind, GameMode::Analysis);
    newGame(record.kind, GameMode::Analysis);
    if (!record.startText.empty()) {
        if (!isValidPositionText(record.startText)) {
            abandonLoad();
            return true;
        }
        rootText = record.startText;
        postEngineJob(false);
    }
    replayQueue.insert(replayQueue.end(), record.moves.begin(), record.moves.end());
    recordEnd = record.end;
    return true;
}

void advanceReplay()
{
    if (!engineBusy && replayQueue.empty() && pendingSession.pending && !finishSessionLoad()) abandonLoad();
    if (engineBusy) return;
    if (!replayQueue.empty()) {
        const std::string entry = std::move(replayQueue.front());
        replayQueue.pop_front();
        playReplayEntry(entry);
    } else if (loadBackup.held) {
        if (recordEnd.result != GameResult::Running) keepStatedEnd(currentNode, recordEnd);
        recordEnd = RecordEnd{};
        loadBackup.held = false; // the load is complete
        loadBackup.savedGame = StashedGame{};
    }
}

void backupGameBeforeLoad()
{
    updateClock();
    stashGame();
    loadBackup.held = true;
    loadBackup.kind = gameKind;
    loadBackup.mode = gameMode;
    loadBackup.savedGame = stashedGames[static_cast<std::size_t>(gameKind)][static_cast<std::size_t>(gameMode)];
}

void abandonLoad()
{
    replayQueue.clear();
    clearPendingSession();
    recordEnd = RecordEnd{};
    if (loadBackup.held) {
        loadBackup.held = false;
        const std::int32_t chosenPlayAs = playAs;
        playAs = 0; // no random side for the game that comes back
        newGame(loadBackup.kind, loadBackup.mode);
        playAs = chosenPlayAs;
        // The whole game as it was: position, tree, sides, both clocks and the byoyomi.
        const std::uint8_t wasBusy = loadBackup.savedGame.game.engineBusy;
        liveGame = std::move(loadBackup.savedGame.game);
        loadBackup.savedGame = StashedGame{};
        if (livePosition.result != GameResult::Running) {
            currentJob.exchange(++jobCounter);
            engineBusy = 0;
        } else {
            postEngineJob(false);
            engineBusy = wasBusy;
            lastClockTick = currentNode != 0 && gameMode != GameMode::Analysis ? sessionNow() : 0;
        }
        engineError = 0;
    }
    showLoadFailureToast();
}

void showLoadFailureToast()
{
    loadFailureTime = static_cast<std::int64_t>(tickCount());
    playSound(soundError);
    requestRepaint();
}

bool sessionLoadPending()
{
    return pendingSession.pending;
}

bool loadBackupHeld()
{
    return loadBackup.held;
}

void clearReplayQueue()
{
    replayQueue.clear();
}
