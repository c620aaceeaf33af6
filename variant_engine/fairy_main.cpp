// Fairy: answers the rules queries for chess and shogi over standard input and output, and
// forwards searches to the playing engine.
#include "variant_engine/fairy_commands.h"

#include <algorithm>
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

// Standard input, taken from the stream's buffer a chunk at a time: a game in progress sends
// thousands of characters with every position.
struct InputLines {
    std::streambuf* in = nullptr;
    std::string pending; // received but not yet returned
};

// One line without its line feed (and without a carriage return before it). A line longer than
// longestCommandLine keeps its beginning and is marked truncated. False at the end of input.
bool readCommandLine(InputLines& input, std::string& line, bool& truncated)
{
    using Traits = std::streambuf::traits_type;
    line.clear();
    truncated = false;
    bool any = false;
    for (;;) {
        const std::size_t end = input.pending.find('\n');
        const std::size_t length = end == std::string::npos ? input.pending.size() : end;
        const std::size_t room = longestCommandLine - line.size();
        if (length > room) truncated = true;
        line.append(input.pending, 0, std::min(length, room));
        if (end != std::string::npos) {
            input.pending.erase(0, end + 1);
            any = true;
            break;
        }
        input.pending.clear();
        // What the stream holds, or one read's worth when it holds nothing: never more, so a
        // command is answered without waiting for the next.
        if (Traits::eq_int_type(input.in->sgetc(), Traits::eof())) break;
        char chunk[1 << 14];
        const std::streamsize wanted = std::min<std::streamsize>(input.in->in_avail(), sizeof chunk);
        input.pending.append(chunk, static_cast<std::size_t>(input.in->sgetn(chunk, std::max<std::streamsize>(wanted, 1))));
        any = true;
    }
    if (!any) return false;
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
        InputLines input{std::cin.rdbuf(), {}};
        while (!session.quit && readCommandLine(input, line, truncated)) {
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
