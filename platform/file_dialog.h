// The file chooser for opening and saving: zenity's file selection run as a child process, so the
// window keeps painting while the user chooses. One chooser at a time.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct FileFilter {
    std::string label;
    std::vector<std::string> patterns; // "*.pgn"
};

struct FileDialogRequest {
    bool save = false;
    std::vector<FileFilter> filters;
    std::string defaultExtension; // without the dot; added to a saved name that has none
};

inline const std::filesystem::path zenityProgram = "/usr/bin/zenity";

// zenity's arguments for the request (no shell ever reads them).
std::vector<std::string> fileDialogArguments(const FileDialogRequest& request);

// Starts the chooser. When it closes, done runs on the chooser's own thread with the chosen path,
// empty when the user cancelled or the chooser could not run. False, and done never runs, while
// another chooser is open.
bool startFileDialog(const FileDialogRequest& request, std::function<void(std::filesystem::path)> done);
// Closes a chooser still open and waits for its thread; done does not run then. At shutdown.
void stopFileDialog();

// The chosen path from zenity's output: its last line, when that is an absolute path.
std::filesystem::path chosenPath(const std::string& output, const std::string& defaultExtension);

} // namespace platform
