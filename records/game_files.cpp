// Game files: what a save writes by the name's extension, and the save and open commands.
#include "records/game_files.h"

#include <mutex>
#include <optional>

#include "core/live_game.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "records/file_dialog_services.h"
#include "records/record_import.h"
#include "records/session_file.h"
#include "tournament/tourney_dialogs.h"

namespace {

enum class DialogPurpose { None, Save, Open };
// What the open chooser was opened for.
DialogPurpose dialogPurpose = DialogPurpose::None;

// The result on its way from the chooser's thread to the UI thread.
std::mutex choiceLock;
std::optional<platform::FileDialogResult> finishedChoice;

platform::FileFilter filter(std::string label, std::vector<std::string> patterns)
{
    return platform::FileFilter{std::move(label), std::move(patterns)};
}

// A save that could not be made, or a file that could not be opened: the same sound and toast as
// a failed write or load.
void gameFileFailed(DialogPurpose purpose)
{
    if (purpose == DialogPurpose::Save) {
        playSound(soundError);
    } else if (purpose == DialogPurpose::Open) {
        showLoadFailureToast();
    }
}

void openGameFileDialog(DialogPurpose purpose)
{
    if (fileChooserOpen()) return;
    if (openFileDialog(gameFileDialogRequest(purpose == DialogPurpose::Save))) {
        dialogPurpose = purpose;
    } else {
        gameFileFailed(purpose); // the chooser could not start
    }
}

} // namespace

platform::FileDialogRequest gameFileDialogRequest(bool save)
{
    platform::FileDialogRequest request;
    request.save = save;
    auto& f = request.filters;
    if (gameKind == GameKind::Shogi) {
        f = {filter("KIF (UTF-8)", {"*.kifu"}), filter("Tovrin session", {"*.tsession"}), filter("KIF (Shift_JIS)", {"*.kif"}),
             filter("CSA", {"*.csa"}), filter("TXT", {"*.txt"})};
        request.defaultExtension = "kifu";
    } else {
        f = {filter("PGN / PDN / TXT", {"*.pgn", "*.pdn", "*.txt"}), filter("Tovrin session", {"*.tsession"}),
             filter("KIF / CSA", {"*.kif", "*.kifu", "*.csa"})};
        request.defaultExtension = gameKind == GameKind::Chess ? "pgn" : "pdn";
    }
    if (save) f.push_back(filter(toUtf8(miscText(78)), {"*.html"}));
    f.push_back(filter("*", {"*"}));
    return request;
}

bool saveRecordByExtension(const std::filesystem::path& path)
{
    const std::string bytes = recordBytesByExtension(path);
    // A record is never empty; writing nothing would only lose the file that was there.
    return !bytes.empty() && writeFileAtomically(path, bytes, false);
}

bool saveGameToPath(const std::filesystem::path& path)
{
    if (!isSessionPath(path)) return saveRecordByExtension(path);
    if (matchSeats[seatLinkGame] >= 0 || engineBusy || pendingSession.pending || loadBackup.held) return false;
    return writeFileAtomically(path, writeSession(), false);
}

void runSaveGameCommand()
{
    openGameFileDialog(DialogPurpose::Save);
}

void runOpenGameCommand()
{
    openGameFileDialog(DialogPurpose::Open);
}

bool fileChooserOpen()
{
    return dialogPurpose != DialogPurpose::None || tourneyFileDialogPending();
}

void fileDialogClosed(const std::filesystem::path& path)
{
    const DialogPurpose purpose = dialogPurpose;
    dialogPurpose = DialogPurpose::None;
    if (purpose == DialogPurpose::None && tourneyFileDialogPending()) {
        tourneyFileDialogClosed(path);
        return;
    }
    if (path.empty()) return;
    if (purpose == DialogPurpose::Save) {
        playSound(saveGameToPath(path) ? soundPromotion : soundError);
    } else if (purpose == DialogPurpose::Open) {
        if (!importGameFile(path)) showLoadFailureToast();
        requestRepaint();
    }
}

void fileDialogFailed()
{
    const DialogPurpose purpose = dialogPurpose;
    dialogPurpose = DialogPurpose::None;
    if (purpose == DialogPurpose::None && tourneyFileDialogPending()) {
        tourneyFileDialogFailed();
        return;
    }
    gameFileFailed(purpose);
    requestRepaint();
}

void fileDialogFinished(platform::FileDialogResult result)
{
    {
        std::lock_guard<std::mutex> hold(choiceLock);
        finishedChoice = std::move(result);
    }
    postWindowMessage(mainWindow, fileDialogMessage);
}

void onFileDialogMessage()
{
    std::optional<platform::FileDialogResult> choice;
    {
        std::lock_guard<std::mutex> hold(choiceLock);
        choice.swap(finishedChoice);
    }
    if (!choice) return;
    if (choice->failed) fileDialogFailed();
    else fileDialogClosed(choice->path);
}
