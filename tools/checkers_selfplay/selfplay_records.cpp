/*
 * Turns self-play records into one byte string and back. Both directions go through a pair of
 * helpers that handle integers byte by byte, so the host's byte order does not matter. Encoding
 * writes the records as given, while decoding checks the header, the exact length and then each
 * record as it is read. The position's hash is not stored, so decoding computes it afresh.
 */
#include "selfplay_records.h"

#include <bit>
#include <cstring>

#include "core/text_util.h"

namespace {
constexpr char magic[4] = {'X', 'Q', 'S', 'P'};
constexpr std::uint32_t formatVersion = 1;
constexpr int maxPiecesPerSide = 12;

// The lowest byte goes first: 0x0102 with count 2 appends 02 01. Bits above count bytes are
// dropped.
void appendBytes(std::string& out, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

std::uint64_t readBytes(const unsigned char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// An empty side passes: the piece counts have an upper bound only.
bool realPosition(const CheckersPosition& position)
{
    const std::uint32_t all = position.pieces[0] | position.pieces[1];
    const std::uint32_t men = all & ~position.kings;
    // A man on the row it crowns on would have become a king.
    return (position.pieces[0] & position.pieces[1]) == 0 && (position.kings & ~all) == 0 &&
           std::popcount(position.pieces[0]) <= maxPiecesPerSide && std::popcount(position.pieces[1]) <= maxPiecesPerSide &&
           (men & position.pieces[0] & crowningRow[0]) == 0 && (men & position.pieces[1] & crowningRow[1]) == 0;
}
} // namespace

std::string encodeSelfplayRecords(const std::vector<SelfplayRecord>& records)
{
    std::string out(magic, sizeof magic);
    appendBytes(out, formatVersion, 4);
    appendBytes(out, records.size(), 8);
    for (const SelfplayRecord& record : records) {
        appendBytes(out, record.position.pieces[0], 4);
        appendBytes(out, record.position.pieces[1], 4);
        appendBytes(out, record.position.kings, 4);
        // A negative score is stored in two's complement, so -2 becomes FE FF.
        appendBytes(out, static_cast<std::uint16_t>(record.score), 2);
        appendBytes(out, static_cast<std::uint64_t>(record.position.sideToMove), 1);
        appendBytes(out, record.result, 1);
    }
    return out;
}

std::vector<SelfplayRecord> decodeSelfplayRecords(const void* bytes, std::size_t byteCount)
{
    const auto* file = static_cast<const unsigned char*>(bytes);
    // The null and length tests come first, so the comparison and the header reads below stay
    // inside the buffer.
    requireValid(file != nullptr && byteCount >= selfplayHeaderBytes && std::memcmp(file, magic, sizeof magic) == 0);
    requireValid(readBytes(file + 4, 4) == formatVersion);
    // A file of 48 bytes must state 2 records; one of 50 also divides to 2 but fails on the
    // remainder.
    const std::uint64_t count = readBytes(file + 8, 8);
    // Dividing first keeps a huge count from wrapping the product.
    requireValid(count == (byteCount - selfplayHeaderBytes) / selfplayRecordBytes &&
                 (byteCount - selfplayHeaderBytes) % selfplayRecordBytes == 0);
    initCheckersTables();
    std::vector<SelfplayRecord> records(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const unsigned char* at = file + selfplayHeaderBytes + i * selfplayRecordBytes;
        SelfplayRecord& record = records[i];
        record.position.pieces[0] = static_cast<std::uint32_t>(readBytes(at, 4));
        record.position.pieces[1] = static_cast<std::uint32_t>(readBytes(at + 4, 4));
        record.position.kings = static_cast<std::uint32_t>(readBytes(at + 8, 4));
        // Narrowing to 16 unsigned bits first brings FE FF back as -2 rather than 65534.
        record.score = static_cast<std::int16_t>(static_cast<std::uint16_t>(readBytes(at + 12, 2)));
        const std::uint8_t side = at[14];
        record.result = at[15];
        requireValid(side <= 1 && record.result <= 2);
        record.position.sideToMove = side;
        requireValid(realPosition(record.position));
        record.position.hash = checkersHash(record.position);
    }
    return records;
}
