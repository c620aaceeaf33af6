#include "platform/file_dialog.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/child_process.h"

namespace platform {

namespace {

constexpr int readWaitMs = 200;
// zenity's exit statuses.
constexpr int chooserChose = 0;
constexpr int chooserCancelled = 1;
// Once its output has closed the chooser is ending; it is killed if it lingers longer.
constexpr int exitWaitMs = 2000;

struct OpenDialog {
    std::mutex lock;
    std::thread thread;
    ChildProcess child;
    std::atomic<bool> running{false};
    std::atomic<bool> cancelled{false};

    ~OpenDialog() { stopFileDialog(); }
};
OpenDialog dialog;

void joinFinished()
{
    if (dialog.thread.joinable()) dialog.thread.join();
}

} // namespace

std::vector<std::string> fileDialogArguments(const FileDialogRequest& request)
{
    std::vector<std::string> arguments = {"--file-selection"};
    if (request.save) {
        arguments.emplace_back("--save");
        arguments.emplace_back("--confirm-overwrite");
    }
    for (const FileFilter& filter : request.filters) {
        std::string text = "--file-filter=";
        text.append(filter.label).append(" |");
        for (const std::string& pattern : filter.patterns) text.append(" ").append(pattern);
        arguments.push_back(std::move(text));
    }
    return arguments;
}

std::filesystem::path chosenPath(const std::string& output, const std::string& defaultExtension)
{
    std::string_view text = output;
    // A line feed inside is part of the file's name: Linux allows it.
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (!text.starts_with('/')) return {};
    std::filesystem::path path(text);
    if (!defaultExtension.empty() && !path.has_extension() && path.has_filename()) path += std::string(".").append(defaultExtension);
    return path;
}

FileDialogResult fileDialogResult(const std::string& output, int exitStatus, const std::string& defaultExtension)
{
    FileDialogResult result;
    if (exitStatus == chooserCancelled) return result;
    if (exitStatus == chooserChose) result.path = chosenPath(output, defaultExtension);
    result.failed = result.path.empty();
    return result;
}

bool startFileDialog(const FileDialogRequest& request, std::function<void(FileDialogResult)> done,
                     const std::filesystem::path& program)
{
    std::lock_guard<std::mutex> hold(dialog.lock);
    if (dialog.running) return false;
    joinFinished();
    dialog.cancelled = false;
    try {
        // Its warnings go to standard error; only standard output carries the answer.
        startChild(dialog.child, program, fileDialogArguments(request), ChildErrors::Discarded);
    } catch (const std::runtime_error&) {
        stopChild(dialog.child);
        return false;
    }
    dialog.running = true;
    const std::string extension = request.save ? request.defaultExtension : std::string();
    dialog.thread = std::thread([extension, done = std::move(done)] {
        std::string output;
        while (readFromChild(dialog.child, output, readWaitMs) != ChildOutput::Closed) {}
        const int status = finishChild(dialog.child, exitWaitMs);
        dialog.running = false;
        if (!dialog.cancelled) done(fileDialogResult(output, status, extension));
    });
    return true;
}

void stopFileDialog()
{
    std::lock_guard<std::mutex> hold(dialog.lock);
    dialog.cancelled = true;
    if (dialog.running) killChild(dialog.child);
    joinFinished();
}

} // namespace platform
