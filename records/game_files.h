// Saving the live game to a file the user picks, in the format its extension names, and the
// open and save commands with their file chooser.
#pragma once

#include <filesystem>
#include <string>

#include "platform/file_dialog.h"
#include "records/record_bytes.h"

// The chooser's filters and default extension for the current game kind.
platform::FileDialogRequest gameFileDialogRequest(bool save);

// Session files only when nothing is pending; every other name through saveRecordByExtension.
bool saveGameToPath(const std::filesystem::path& path);
// recordBytesByExtension (records/record_bytes.h), written so that the old file is never lost.
bool saveRecordByExtension(const std::filesystem::path& path);

// The save and open commands (saveGameCommand, openGameCommand): each opens the chooser; the choice is handled when it closes.
void runSaveGameCommand();
void runOpenGameCommand();
// The chooser closed with this path (empty when cancelled): saves or opens as asked.
void fileDialogClosed(const std::filesystem::path& path);
// The chooser broke down: the save or open it was opened for has failed, and the user is told so
// as a failed write or load would tell them.
void fileDialogFailed();
// A chooser opened by a game or tournament command waits for its answer; the window then takes
// no input, as under a modal dialog.
bool fileChooserOpen();
