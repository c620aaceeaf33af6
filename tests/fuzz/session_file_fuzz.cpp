// Session files: the reader takes any bytes; what it accepts is a tree whose parents come first,
// whose main children are their parent's, within the node limit, with the game kind left as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/live_game.h"
#include "records/session_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    gameKind = GameKind::Checkers;
    PendingSession read;
    const bool accepted = readSessionText(text, read);
    if (gameKind != GameKind::Checkers) std::abort();
    if (!accepted) return 0;
    const auto count = static_cast<std::int32_t>(read.nodes.size());
    if (count < 1 || static_cast<std::size_t>(count) > maxSessionNodes || read.currentNode >= count) std::abort();
    if (read.nodes[0].parent != -1 || read.nodes[0].move != "-") std::abort();
    for (std::int32_t i = 1; i < count; ++i) {
        const SessionNode& node = read.nodes[static_cast<std::size_t>(i)];
        if (node.parent < 0 || node.parent >= i || node.move.empty() || node.move.size() > 24) std::abort();
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t child = read.nodes[static_cast<std::size_t>(i)].mainChild;
        if (child != -1 && read.nodes[static_cast<std::size_t>(child)].parent != i) std::abort();
    }
    if (read.label.size() > 120) std::abort();
    return 0;
}
