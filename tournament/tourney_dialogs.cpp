#include "tournament/tourney_dialogs.h"

#include <optional>

#include "core/shell_services.h"
#include "records/file_dialog_services.h"
#include "tournament/participant_import.h"
#include "tournament/tourney_commit.h"
#include "tournament/tourney_exports.h"
#include "tournament/tourney_files.h"
#include "tournament/tourney_journal.h"
#include "tournament/tourney_state.h"

namespace {
// tournamentText id: the file could not be opened, nothing changed.
constexpr std::int32_t openFailedStatus = 45;

// The command whose chooser is open.
std::optional<TourneyFileAction> pendingAction;

bool opensWithSave(TourneyFileAction action)
{
    return action != TourneyFileAction::Open && action != TourneyFileAction::ImportParticipants;
}

std::int32_t dialogKind(TourneyFileAction action)
{
    switch (action) {
    case TourneyFileAction::ImportParticipants:
    case TourneyFileAction::ExportCsv:
        return csvDialogKind;
    case TourneyFileAction::ExportHtml:
        return htmlDialogKind;
    default:
        return tourneyDialogKind;
    }
}

void exportSound(bool written)
{
    playSound(written ? soundPromotion : soundError);
}

void openFailed()
{
    showTourneyStatus(openFailedStatus);
    playSound(soundError);
}

// The chooser failed the action before a file was touched: what a failed file would tell.
void actionFailed(TourneyFileAction action)
{
    if (action == TourneyFileAction::Open || action == TourneyFileAction::StartJournal) openFailed();
    else exportSound(false);
    requestRepaint();
}
} // namespace

platform::FileDialogRequest tourneyFileDialogRequest(bool save, std::int32_t kind)
{
    platform::FileDialogRequest request;
    request.save = save;
    if (kind == csvDialogKind) {
        request.filters = {{"CSV", {"*.csv", "*.txt"}}, {"*", {"*"}}};
        request.defaultExtension = "csv";
    } else if (kind == htmlDialogKind) {
        request.filters = {{"HTML", {"*.html"}}};
        request.defaultExtension = "html";
    } else {
        request.filters = {{"Tovrin tournament", {"*.ttour"}}, {"*", {"*"}}};
        request.defaultExtension = "ttour";
    }
    return request;
}

bool runTourneyFileCommand(TourneyFileAction action)
{
    if (pendingAction) return false;
    if (action == TourneyFileAction::ImportParticipants && currentTourney.started) return false;
    if (!openFileDialog(tourneyFileDialogRequest(opensWithSave(action), dialogKind(action)))) {
        actionFailed(action);
        return false;
    }
    pendingAction = action;
    return true;
}

void tourneyFileDialogFailed()
{
    const std::optional<TourneyFileAction> action = pendingAction;
    pendingAction.reset();
    if (action) actionFailed(*action);
}

bool tourneyFileDialogPending()
{
    return pendingAction.has_value();
}

void tourneyFileDialogClosed(const std::filesystem::path& path)
{
    const std::optional<TourneyFileAction> action = pendingAction;
    pendingAction.reset();
    if (!action || path.empty()) return;
    switch (*action) {
    case TourneyFileAction::Open:
        if (!openTourneyFile(path)) openFailed();
        break;
    case TourneyFileAction::StartJournal:
        if (!startJournal(path)) openFailed();
        break;
    case TourneyFileAction::Save:
    case TourneyFileAction::SaveTemplate:
        exportSound(saveTourneyFile(path, *action == TourneyFileAction::SaveTemplate));
        break;
    case TourneyFileAction::ImportParticipants: {
        // The status line says how many were added; names left out are the error sound's.
        const ParticipantImport report = readParticipantFile(path);
        showNamesAdded(report.added, report.offered);
        if (report.refused || report.added < report.offered) playSound(soundError);
        break;
    }
    case TourneyFileAction::ExportCsv:
        exportSound(exportResultsCsv(path));
        break;
    case TourneyFileAction::ExportHtml:
        exportSound(exportTourneyHtml(path));
        break;
    }
    requestRepaint();
}
