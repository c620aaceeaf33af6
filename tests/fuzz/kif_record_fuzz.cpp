// KIF files from other programs, in either encoding: the reader takes any bytes, keeps to 2000
// moves, every move it gives has the shape of an internal move text, a refusal says why, and a
// result comes only with a reason a KIF word names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "records/kif_record.h"
#include "records/shogi_record_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = decodeKifBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    ShogiRecord record;
    if (!readKif(text, record)) {
        if (record.refusal.empty()) std::abort();
        return 0;
    }
    if (record.moves.size() > maxRecordMoves) std::abort();
    for (const std::string& move : record.moves) {
        const bool drop = move.size() == 4 && move[1] == '@';
        const bool board = move.size() == 4 || (move.size() == 5 && move[4] == '+');
        if (!drop && !board) std::abort();
    }
    if (!record.rootText.empty() && !record.rootText.ends_with(" - - 0 1")) std::abort();
    const RecordEnd& end = record.end;
    if (end.result == GameResult::Running && end.reason != endFromPosition) std::abort();
    if (end.reason != endFromPosition && end.reason != endResignation && end.reason != endTimeForfeit &&
        end.reason != endEnteringKing && end.reason != endAgreedDraw)
        std::abort();
    return 0;
}
