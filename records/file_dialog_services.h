// The file chooser as the records see it: the shell opens it without waiting and hands the
// choice back through fileDialogClosed or fileDialogFailed (records/game_files.h) on the UI
// thread. Tests link a recording double instead.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/shell_services.h"
#include "platform/file_dialog.h"

// Posted to the main window when the chooser has closed.
inline constexpr std::uint32_t fileDialogMessage = appMessageBase + 25;

// False when the chooser cannot start or another chooser is open.
bool openFileDialog(const platform::FileDialogRequest& request);

// From the chooser's thread: keeps the result and posts fileDialogMessage.
void fileDialogFinished(platform::FileDialogResult result);
// On fileDialogMessage (UI thread): hands the kept result to fileDialogClosed, or to
// fileDialogFailed when the chooser broke down.
void onFileDialogMessage();
