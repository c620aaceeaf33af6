// The file chooser's command line, the reading of its answer, and a stand-in chooser run through
// the real child process.
#include "platform/file_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>

#include "tests/support/scratch_folder.h"

namespace {

TEST(FileDialog, ArgumentsCarryModeAndFilters)
{
    platform::FileDialogRequest request;
    request.filters = {{"PGN / PDN / TXT", {"*.pgn", "*.pdn", "*.txt"}}, {"*", {"*"}}};
    EXPECT_EQ(platform::fileDialogArguments(request),
              (std::vector<std::string>{"--file-selection", "--file-filter=PGN / PDN / TXT | *.pgn *.pdn *.txt", "--file-filter=* | *"}));
    request.save = true;
    request.filters.clear();
    EXPECT_EQ(platform::fileDialogArguments(request), (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite"}));
}

TEST(FileDialog, TheAnswerIsTheWholeOutputWhenItIsAnAbsolutePath)
{
    struct Case {
        const char* output;
        const char* extension;
        const char* path;
    };
    const Case cases[] = {
        {"/home/a/game.pgn\n", "", "/home/a/game.pgn"},
        {"/home/a/b c.kifu\n", "", "/home/a/b c.kifu"},
        {"/home/a/two\nlines.pgn\n", "", "/home/a/two\nlines.pgn"}, // a line feed is allowed in a name
        {"/home/a/game\n", "pdn", "/home/a/game.pdn"},
        {"/home/a/game.txt\n", "pdn", "/home/a/game.txt"},
        {"", "pgn", ""},
        {"relative/game.pgn\n", "", ""},
        {"Gtk-Message: mapped without a transient parent.\n/home/a/game.pgn\n", "", ""}, // not an answer
    };
    for (const Case& c : cases) EXPECT_EQ(platform::chosenPath(c.output, c.extension), std::filesystem::path(c.path)) << c.output;

    // Exit status 1 is a cancel; 0 without a path, any other status or a signal is a failure.
    struct Status {
        const char* output;
        int status;
        const char* path;
        bool failed;
    };
    const Status statuses[] = {{"/a/b.pgn\n", 0, "/a/b.pgn", false}, {"", 1, "", false},       {"/a/b.pgn\n", 1, "", false},
                               {"", 0, "", true},                   {"/a/b.pgn\n", 255, "", true}, {"", -1, "", true}};
    for (const Status& c : statuses) {
        const platform::FileDialogResult result = platform::fileDialogResult(c.output, c.status, "");
        EXPECT_EQ(result.path, std::filesystem::path(c.path)) << c.status;
        EXPECT_EQ(result.failed, c.failed) << c.status;
    }
}

// A stand-in chooser: a shell script that answers as zenity does, warnings on standard error
// included. The result arrives on the chooser's thread; the test waits for it.
platform::FileDialogResult runChooser(const ScratchFolder& folder, const std::string& script, bool save = false)
{
    const std::filesystem::path program = folder / "chooser";
    {
        std::ofstream out(program);
        out << "#!/bin/sh\n" << script << "\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    platform::FileDialogRequest request;
    request.save = save;
    request.defaultExtension = "pgn";
    std::promise<platform::FileDialogResult> answered;
    std::future<platform::FileDialogResult> answer = answered.get_future();
    EXPECT_TRUE(platform::startFileDialog(
        request, [&](platform::FileDialogResult result) { answered.set_value(std::move(result)); }, program));
    if (answer.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the chooser never answered: " << script;
        platform::stopFileDialog();
        return {};
    }
    platform::stopFileDialog(); // joins the finished thread
    return answer.get();
}

TEST(FileDialog, OnlyStandardOutputCarriesTheChooserAnswer)
{
    const ScratchFolder folder;
    const std::string chosen = (folder / "game.pgn").string();
    struct Case {
        std::string script;
        bool save;
        std::string path;
        bool failed;
    };
    const Case cases[] = {
        // Warnings after the path, and before it: the answer is the path all the same.
        {"echo " + chosen + "; echo 'Gtk-WARNING **: no settings service' >&2; exit 0", false, chosen, false},
        {"echo 'Gtk-Message: mapped without a transient parent' >&2; echo " + (folder / "game").string(), true, chosen, false},
        {"echo 'cancelled' >&2; exit 1", false, "", false},
        {"echo 'cannot open display' >&2; exit 255", false, "", true},
        {"exit 0", false, "", true},
        {"kill -9 $$", false, "", true},
    };
    for (const Case& c : cases) {
        const platform::FileDialogResult result = runChooser(folder, c.script, c.save);
        EXPECT_EQ(result.path, std::filesystem::path(c.path)) << c.script;
        EXPECT_EQ(result.failed, c.failed) << c.script;
    }
    // A chooser that cannot be started at all.
    platform::FileDialogRequest request;
    EXPECT_FALSE(platform::startFileDialog(request, [](platform::FileDialogResult) {}, folder / "no-such-chooser"));
}

} // namespace
