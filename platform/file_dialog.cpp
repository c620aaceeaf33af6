#include "platform/file_dialog.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/child_process.h"

namespace platform {

namespace {

constexpr int readWaitMs = 200;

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
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    const std::size_t lineStart = text.rfind('\n');
    if (lineStart != std::string_view::npos) text.remove_prefix(lineStart + 1);
    if (!text.starts_with('/')) return {};
    std::filesystem::path path(text);
    if (!defaultExtension.empty() && !path.has_extension() && path.has_filename()) path += std::string(".").append(defaultExtension);
    return path;
}

bool startFileDialog(const FileDialogRequest& request, std::function<void(std::filesystem::path)> done)
{
    std::lock_guard<std::mutex> hold(dialog.lock);
    if (dialog.running) return false;
    joinFinished();
    dialog.cancelled = false;
    try {
        startChild(dialog.child, zenityProgram, fileDialogArguments(request));
    } catch (const std::runtime_error&) {
        stopChild(dialog.child);
        return false;
    }
    dialog.running = true;
    const std::string extension = request.save ? request.defaultExtension : std::string();
    dialog.thread = std::thread([extension, done = std::move(done)] {
        std::string output;
        while (readFromChild(dialog.child, output, readWaitMs) != ChildOutput::Closed) {}
        stopChild(dialog.child);
        dialog.running = false;
        if (!dialog.cancelled) done(chosenPath(output, extension));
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
