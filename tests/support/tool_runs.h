// Runs a program of build/tools for a test through the shell, as a person would from a terminal.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/text_util.h"
#include "platform/files.h"

struct ToolRun {
    int status = -1;    // the exit code; -1 when it did not exit on its own
    std::string output; // what it printed, standard output and error together
};

// The shell command, its output caught in a file of the test's own beside it.
inline ToolRun runToolCommand(const std::string& command)
{
    const std::filesystem::path output =
        std::filesystem::current_path() / ("tool-run-" + std::to_string(platform::processId()) + ".txt");
    ToolRun run;
    const int status = std::system((command + " > " + output.string() + " 2>&1").c_str());
    run.status = status >= 0 && (status & 0x7f) == 0 ? (status >> 8) & 0xff : -1;
    run.output = readWholeFile(output);
    std::filesystem::remove(output);
    return run;
}
