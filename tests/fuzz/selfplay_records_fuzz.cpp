// The self-play record file the trainer reads: a file is refused, or every record it yields is a
// position the engine can take, and writing the records again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/checkers_movegen.h"
#include "selfplay_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<SelfplayRecord> records;
    try {
        records = decodeSelfplayRecords(data, size);
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const SelfplayRecord& record : records) {
        CheckersMove moves[checkersMaxMoves];
        checkersGenerateMoves(record.position, moves, nullptr);
        if (record.result > 2 || record.position.hash != checkersHash(record.position)) std::abort();
    }
    const std::string again = encodeSelfplayRecords(records);
    if (again.size() != size || again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0) std::abort();
    return 0;
}
