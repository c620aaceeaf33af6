// The whole import road for any file under any game-file name: a refused file leaves the live game
// untouched, and an accepted one, when its load fails (as it does here, with no engine worker to
// answer), brings the game before it back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/live_game.h"
#include "core/session/game_session.h"
#include "core/text_tables.h"
#include "platform/files.h"
#include "records/record_import.h"
#include "records/session_file.h"
#include "tests/doubles/recording.h"

namespace {

const char* const extensions[] = {".pgn", ".pdn", ".txt", ".kif", ".kifu", ".csa", ".tsession"};

std::filesystem::path inputPath(const char* extension)
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("tovrin-import-fuzz-" + std::to_string(platform::processId()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder / (std::string("input") + extension);
}

bool setUp()
{
    uiTexts.assign(1, std::vector<std::string>(64, "x")); // the clock's label
    languageIndex = 0;
    mainWindow = &fakeMainWindow;
    matchSeats.fill(-1);
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    return true;
}

bool sameGame(const GameRecord& a, const GameRecord& b)
{
    if (a.tree.size() != b.tree.size() || a.currentNode != b.currentNode || a.rootText != b.rootText ||
        a.clock != b.clock || a.aiSide != b.aiSide || a.boardFlipped != b.boardFlipped ||
        a.position.positionText != b.position.positionText || a.timeControlText != b.timeControlText)
        return false;
    for (std::size_t i = 0; i < a.tree.size(); ++i)
        if (a.tree[i].move.id != b.tree[i].move.id || a.tree[i].parent != b.tree[i].parent) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    if (size == 0) return 0;
    resetServiceDoubles();
    mainWindow = &fakeMainWindow;
    const std::filesystem::path path = inputPath(extensions[data[0] % std::size(extensions)]);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    const GameRecord before = liveGame;
    const GameKind kind = gameKind;
    const GameMode mode = gameMode;
    if (importGameFile(path)) abandonLoad();
    if (gameKind != kind || gameMode != mode || !sameGame(liveGame, before)) std::abort();
    if (!replayQueue.empty() || loadBackupHeld() || sessionLoadPending()) std::abort();
    return 0;
}
