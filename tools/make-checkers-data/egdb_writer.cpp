#include "egdb_writer.h"

#include <algorithm>
#include <stdexcept>

#include <zlib.h>

namespace {
void append32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

std::string deflateRaw(const std::uint8_t* data, std::size_t size)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflate");
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(size)), '\0');
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}
} // namespace

std::vector<std::uint8_t> packTableValues(const std::vector<std::uint8_t>& values)
{
    std::vector<std::uint8_t> packed((values.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint8_t v = values[i];
        const unsigned code = v == 0 ? 0u : (v % 2 == 0 ? 1u : 2u);
        packed[i / 4] = static_cast<std::uint8_t>(packed[i / 4] | code << (2 * (i % 4)));
    }
    return packed;
}

CompressedTable compressTable(const EgdbTableData& table, std::uint32_t blockSize)
{
    CompressedTable out{table.material, table.packed, endgameTableSize(table.material), {}};
    for (std::size_t start = 0; start < table.bytes.size(); start += blockSize) {
        const std::size_t length = std::min<std::size_t>(blockSize, table.bytes.size() - start);
        out.blocks.push_back(deflateRaw(table.bytes.data() + start, length));
    }
    return out;
}

std::size_t endgameHeaderBytes(std::size_t tables, std::size_t blocks)
{
    return 16 + 16 * tables + 4 * (blocks + 1);
}

std::string assembleEndgameFile(const std::vector<CompressedTable>& tables, std::uint32_t blockSize)
{
    std::string out = "XQEG";
    append32(out, 1);
    append32(out, static_cast<std::uint32_t>(tables.size()));
    append32(out, blockSize);

    std::vector<std::uint32_t> offsets{0};
    std::string blocks;
    std::uint32_t nextBlock = 0;
    for (const CompressedTable& table : tables) {
        const EndgameMaterial& m = table.material;
        for (int count : {m.men0, m.kings0, m.men1, m.kings1}) out.push_back(static_cast<char>(count));
        out.push_back(static_cast<char>(table.packed ? 1 : 0));
        out.append(3, '\0');
        const auto blockCount = static_cast<std::uint32_t>(table.blocks.size());
        append32(out, nextBlock);
        append32(out, blockCount);
        nextBlock += blockCount;
        for (const std::string& block : table.blocks) {
            blocks += block;
            offsets.push_back(static_cast<std::uint32_t>(blocks.size()));
        }
    }
    for (std::uint32_t offset : offsets) append32(out, offset);
    return out + blocks;
}

std::string buildEndgameFile(const std::vector<EgdbTableData>& tables, std::uint32_t blockSize)
{
    std::vector<CompressedTable> compressed;
    for (const EgdbTableData& table : tables) compressed.push_back(compressTable(table, blockSize));
    return assembleEndgameFile(compressed, blockSize);
}

EgdbListing listEndgameFile(const std::string& bytes)
{
    // The reader checks the records and offsets; only then are they read here.
    std::vector<std::uint32_t> cache(std::size_t{1} << 19); // any block size up to 2 MB
    if (!loadEndgameDb(bytes.data(), bytes.size(), cache.data(), cache.size() * sizeof(std::uint32_t))) {
        throw std::runtime_error("not an endgame database");
    }
    auto read32 = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
        return value;
    };
    EgdbListing listing;
    listing.blockSize = read32(12);
    std::uint64_t blockTotal = 0;
    for (int t = 0; t < endgameTableCount(); ++t) blockTotal += endgameTableAt(t).blockCount;
    const std::size_t offsets = endgameHeaderBytes(static_cast<std::size_t>(endgameTableCount()), 0) - 4;
    for (int t = 0; t < endgameTableCount(); ++t) {
        const EndgameTable table = endgameTableAt(t);
        const std::uint32_t start = read32(offsets + 4 * std::size_t{table.firstBlock});
        const std::uint32_t end = read32(offsets + 4 * (std::size_t{table.firstBlock} + table.blockCount));
        listing.rows.push_back({table.material, table.packed, endgameTableSize(table.material), table.blockCount, end - start});
    }
    listing.compressedBytes =
        endgameHeaderBytes(listing.rows.size(), blockTotal) + read32(offsets + 4 * static_cast<std::size_t>(blockTotal));
    listing.paddingBytes = bytes.size() - listing.compressedBytes;
    // The reader keeps pointers into the cache: detach before it goes.
    loadEndgameDb(nullptr, 0, nullptr, 0);
    return listing;
}
