// Fairy: answers the rules queries for chess and shogi over standard input and output, and
// forwards searches to the playing engine.
#include "variant_engine/fairy_commands.h"

#include <cstdio>
#include <exception>
#include <iostream>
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
// Read from a buffered stream a character at a time: a game in progress sends thousands of
// characters with every position.
bool readCommandLine(std::streambuf& in, std::string& line, bool& truncated)
{
    using Traits = std::streambuf::traits_type;
    line.clear();
    truncated = false;
    Traits::int_type c = in.sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) return false;
    while (!Traits::eq_int_type(c, Traits::eof()) && c != '\n') {
        if (line.size() < longestCommandLine) {
            line.push_back(Traits::to_char_type(c));
        } else {
            truncated = true;
        }
        c = in.sbumpc();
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
        // Input through the C++ stream's own buffer; output stays with C's stdout.
        std::ios::sync_with_stdio(false);
        FairySession session = newFairySession(writeOutput);
        std::string line;
        std::string replies;
        bool truncated = false;
        while (!session.quit && readCommandLine(*std::cin.rdbuf(), line, truncated)) {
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
