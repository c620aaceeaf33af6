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

std::string buildEndgameFile(const std::vector<EgdbTableData>& tables, std::uint32_t blockSize)
{
    std::string out = "XQEG";
    append32(out, 1);
    append32(out, static_cast<std::uint32_t>(tables.size()));
    append32(out, blockSize);

    std::vector<std::uint32_t> offsets{0};
    std::string blocks;
    std::uint32_t nextBlock = 0;
    for (const EgdbTableData& table : tables) {
        const EndgameMaterial& m = table.material;
        for (int count : {m.men0, m.kings0, m.men1, m.kings1}) out.push_back(static_cast<char>(count));
        out.push_back(static_cast<char>(table.packed ? 1 : 0));
        out.append(3, '\0');
        const std::uint32_t blockCount = static_cast<std::uint32_t>((table.bytes.size() + blockSize - 1) / blockSize);
        append32(out, nextBlock);
        append32(out, blockCount);
        nextBlock += blockCount;
        for (std::uint32_t b = 0; b < blockCount; ++b) {
            const std::size_t start = std::size_t{b} * blockSize;
            const std::size_t length = std::min<std::size_t>(blockSize, table.bytes.size() - start);
            blocks += deflateRaw(table.bytes.data() + start, length);
            offsets.push_back(static_cast<std::uint32_t>(blocks.size()));
        }
    }
    for (std::uint32_t offset : offsets) append32(out, offset);
    return out + blocks;
}
