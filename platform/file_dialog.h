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

// How the chooser closed.
struct FileDialogResult {
    std::filesystem::path path; // the chosen file; empty when cancelled or failed
    bool failed = false;        // the chooser broke down or gave no usable answer
};

inline const std::filesystem::path zenityProgram = "/usr/bin/zenity";

// zenity's arguments for the request (no shell ever reads them).
std::vector<std::string> fileDialogArguments(const FileDialogRequest& request);

// Starts the chooser (program: zenity, or a stand-in that answers the same way). When it closes,
// done runs on the chooser's own thread with its result. False, and done never runs, when the
// chooser cannot be started or another chooser is open.
bool startFileDialog(const FileDialogRequest& request, std::function<void(FileDialogResult)> done,
                     const std::filesystem::path& program = zenityProgram);
// Closes a chooser still open and waits for its thread; done does not run then. At shutdown.
void stopFileDialog();

// The chosen path from zenity's standard output: the whole text less its final line feed, when
// that is an absolute path; empty otherwise.
std::filesystem::path chosenPath(const std::string& output, const std::string& defaultExtension);
// The result from zenity's standard output and exit status (0 chosen, 1 cancelled, anything else,
// or -1 for a signal, a failure; so is a choice without an absolute path).
FileDialogResult fileDialogResult(const std::string& output, int exitStatus, const std::string& defaultExtension);

} // namespace platform
