// Fairy: answers the rules queries for chess and shogi over standard input and output, and
// forwards searches to the playing engine.
#include "variant_engine/fairy_commands.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <string>

namespace {

std::mutex outputLock;

// Whole lines in one write, flushed at once: the reader waits for them. The playing engine's
// lines come from another thread, so writes never interleave inside a line.
void writeOutput(std::string_view text)
{
    const std::lock_guard<std::mutex> hold(outputLock);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// One line without its line feed (and without a carriage return before it). A line longer than
// longestCommandLine keeps its beginning and is marked truncated. False at the end of input.
bool readCommandLine(std::FILE* in, std::string& line, bool& truncated)
{
    line.clear();
    truncated = false;
    int c = std::getc(in);
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
        if (line.size() < longestCommandLine) {
            line.push_back(static_cast<char>(c));
        } else {
            truncated = true;
        }
        c = std::getc(in);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

} // namespace

int main()
{
    try {
        // Room for a whole "state" reply, so that it leaves in one piece.
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        FairySession session = newFairySession(writeOutput);
        std::string line;
        std::string replies;
        bool truncated = false;
        while (!session.quit && readCommandLine(stdin, line, truncated)) {
            replies.clear();
            handleFairyCommand(session, line, truncated, replies);
            if (!replies.empty()) writeOutput(replies);
        }
        endFairySession(session);
        return 0;
    } catch (const std::exception&) {
        return 2;
    }
}
