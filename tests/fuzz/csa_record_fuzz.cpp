// CSA files from other programs: the reader takes any bytes, keeps to 2000 moves, gives drops and
// ten-character tokens only, builds a start position text only from the position lines, a
// refusal says why, and each token resolves in a position without reading past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "records/csa_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ShogiRecord record;
    if (!readCsa(text, record)) {
        if (record.refusal.empty()) std::abort();
        return 0;
    }
    if (record.moves.size() > maxRecordMoves) std::abort();
    // Every cell promoted and none: a token resolves the same way in each, only its "+" differs.
    PositionState promoted;
    promoted.promoted.fill(1);
    for (const std::string& move : record.moves) {
        const bool drop = move.size() == 4 && move[1] == '@';
        const bool token = move.size() == 10 && move.starts_with("csa:");
        if (!drop && !token) std::abort();
        const std::string plain = csaTokenToMove(move, PositionState{});
        if (plain.size() > 5 || csaTokenToMove(move, promoted) != plain.substr(0, 4)) std::abort();
    }
    const std::string& root = record.rootText;
    if (!root.empty() && (!root.ends_with(" - - 0 1") || root.find('[') == std::string::npos)) std::abort();
    if (record.end.result == GameResult::Running && record.end.reason != endFromPosition) std::abort();
    return 0;
}
