// The data tool's listing of an endgame database: a file is refused, or listed with sizes that
// lie within the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "egdb_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const EgdbListing listing = listEndgameFile(bytes);
        for (const EgdbListing::Row& row : listing.rows) {
            if (row.compressedBytes > size) std::abort();
        }
        if (listing.compressedBytes > size || listing.compressedBytes + listing.paddingBytes != size) std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
