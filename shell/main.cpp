// Tovrin's start-up. The window does not exist yet: the program loads what is built,
// says so in one line and ends. Any start-up failure ends it with exit code 2.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "core/text_tables.h"
#include "platform/program_folder.h"

int main()
{
    try {
        // Data files and engine programs are found beside the executable.
        std::filesystem::current_path(platform::executableFolder());
        loadUiTextAndDialogue();
        loadPracticeTexts();
        loadTournamentTexts();
        loadMiscTexts();
        loadGameTexts();
        buildDialogueTable();
        std::puts("Tovrin: texts in 13 languages and the persona's lines loaded; the live game, rules service, "
                  "engine worker, checkers engine and drawing toolkit built; the window is not built yet.");
        return 0;
    } catch (const std::exception&) {
        return 2;
    }
}
