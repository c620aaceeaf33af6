// The file chooser's command line and the reading of its answer.
#include "platform/file_dialog.h"

#include <gtest/gtest.h>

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

TEST(FileDialog, TheChosenPathIsTheLastLineWhenItIsAbsolute)
{
    struct Case {
        const char* output;
        const char* extension;
        const char* path;
    };
    const Case cases[] = {
        {"/home/a/game.pgn\n", "", "/home/a/game.pgn"},
        {"Gtk-Message: 12:00: GtkDialog mapped without a transient parent.\n/home/a/b c.kifu\n", "", "/home/a/b c.kifu"},
        {"/home/a/game\n", "pdn", "/home/a/game.pdn"},
        {"/home/a/game.txt\n", "pdn", "/home/a/game.txt"},
        {"", "pgn", ""},                                   // cancelled
        {"zenity: cannot open display\n", "pgn", ""},      // could not run
        {"relative/game.pgn\n", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::chosenPath(c.output, c.extension), std::filesystem::path(c.path)) << c.output;
}

} // namespace
