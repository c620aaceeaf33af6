// KIF files from other programs, in either encoding: the reader takes any bytes, keeps to 2000
// moves, and every move it gives has the shape of an internal move text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "records/csa_record.h"
#include "records/kif_record.h"
#include "records/shogi_record_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = decodeKifBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string root = "untouched";
    std::vector<std::string> moves;
    if (!readKif(text, root, moves)) return 0;
    if (moves.size() > maxRecordMoves) std::abort();
    for (const std::string& move : moves) {
        const bool drop = move.size() == 4 && move[1] == '@';
        const bool board = move.size() == 4 || (move.size() == 5 && move[4] == '+');
        if (!drop && !board) std::abort();
    }
    if (!root.empty() && !root.ends_with(" - - 0 1")) std::abort();
    return 0;
}
