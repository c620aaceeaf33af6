// The organiser's file commands: each opens the file chooser (records/file_dialog_services.h)
// for its kind of file and acts on the choice when the chooser closes.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/file_dialog.h"

enum class TourneyFileAction : std::int32_t {
    Open = 0,
    Save = 1,
    SaveTemplate = 2,
    ImportParticipants = 3,
    ExportCsv = 4,
    ExportHtml = 5,
    StartJournal = 6, // the recovery file
};

// Chooser kinds: participant lists and the CSV export, the HTML export, tournament files.
inline constexpr std::int32_t csvDialogKind = 1;
inline constexpr std::int32_t htmlDialogKind = 2;
inline constexpr std::int32_t tourneyDialogKind = 0;

// The chooser's filters and default extension for a kind (any other kind: tournament files).
platform::FileDialogRequest tourneyFileDialogRequest(bool save, std::int32_t kind);

// Opens the chooser for the action; false while one of these waits for its choice, when the
// chooser does not open (failed as tourneyFileDialogFailed tells), and for an import once the
// tournament has started.
bool runTourneyFileCommand(TourneyFileAction action);

// Whether a tournament file command waits for its choice.
bool tourneyFileDialogPending();
// The chooser closed with this path (empty when cancelled). Opening a file or starting a journal
// that fails sets the status line and plays the error sound; a save or an export plays the
// saved-file sound, or the error sound when it failed; an import reports how many players it
// added on the status line, with the error sound when it left names out or read nothing.
void tourneyFileDialogClosed(const std::filesystem::path& path);
// The chooser broke down: opening a file or starting a journal sets the status line and plays the
// error sound; a save, an import or an export plays the error sound.
void tourneyFileDialogFailed();
