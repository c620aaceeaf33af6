// Counts the leaves of the checkers move tree to each depth, for checking the move
// generator against published counts and for measuring its speed.
//   checkers-perft start 9
//   checkers-perft "W:WK3,11:B6,K30" 6

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "core/checkers_board.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"
#include "core/text_util.h"

namespace {
constexpr int deepestDepth = 40;

int readDepth(std::string_view text)
{
    int depth = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), depth);
    requireValid(error == std::errc{} && end == text.data() + text.size() && depth >= 1 && depth <= deepestDepth);
    return depth;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: checkers-perft <position text|start> <depth 1..%d>\n", deepestDepth);
        return 2;
    }
    initCheckersTables();
    CheckersPosition position;
    int depth = 0;
    try {
        const std::string_view text = argv[1];
        if (text == "start") {
            checkersInitialPosition(position);
        } else {
            requireValid(checkersParseFen(position, text));
        }
        depth = readDepth(argv[2]);
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "checkers-perft: %s: not a position text and a depth 1..%d\n", failure.what(),
                     deepestDepth);
        return 2;
    }

    const std::int64_t started = nowMicros();
    std::uint64_t leaves = 0;
    for (int d = 1; d <= depth; ++d) {
        const std::uint64_t count = checkersPerft(position, d);
        leaves += count;
        std::printf("perft %d %llu\n", d, static_cast<unsigned long long>(count));
        std::fflush(stdout);
    }
    const std::int64_t elapsed = std::max<std::int64_t>(nowMicros() - started, 1);
    std::printf("leaves per second %llu\n", static_cast<unsigned long long>(leaves * 1000000.0 / elapsed));
    return 0;
}
