#include "checkers_engine/opening_book.h"

#include <algorithm>
#include <cstring>

#include "core/checkers_movegen.h"

namespace {
constexpr std::size_t headerSize = 12;
constexpr std::size_t entrySize = 12;
constexpr int pickLimit = 64;

struct OpeningBook {
    const unsigned char* entries = nullptr;
    std::uint32_t count = 0;
};

OpeningBook openingBook;

// Little-endian fields, read byte by byte: the blob has no alignment and may come from anywhere.
std::uint64_t readLittle(const unsigned char* bytes, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

std::uint64_t entryHash(std::uint32_t index)
{
    return readLittle(openingBook.entries + std::size_t{index} * entrySize, 8);
}

// Walks the book entries of the position that name a legal move, in book order.
template <typename Visit>
void forEachBookMove(const CheckersPosition& position, Visit visit)
{
    if (openingBook.count == 0) return;
    std::uint32_t low = 0;
    std::uint32_t high = openingBook.count;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (entryHash(middle) < position.hash) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    CheckersMove legal[checkersMaxMoves];
    const int legalCount = checkersGenerateMoves(position, legal, nullptr);
    for (std::uint32_t index = low; index < openingBook.count && entryHash(index) == position.hash; ++index) {
        const unsigned char* entry = openingBook.entries + std::size_t{index} * entrySize;
        const int from = entry[8];
        const int to = entry[9];
        const int weight = static_cast<std::int16_t>(static_cast<std::uint16_t>(readLittle(entry + 10, 2)));
        for (int i = 0; i < legalCount; ++i) {
            if (legal[i].from == from && legal[i].to == to) {
                if (!visit(legal[i], weight)) return;
                break;
            }
        }
    }
}
} // namespace

bool openingBookAttach(const void* blob, std::size_t byteCount)
{
    openingBook = {};
    if (blob == nullptr || byteCount < headerSize) return false;
    const auto* bytes = static_cast<const unsigned char*>(blob);
    if (std::memcmp(bytes, "XQBK", 4) != 0 || readLittle(bytes + 4, 4) != 1) return false;
    const std::uint64_t count = readLittle(bytes + 8, 4);
    // 64-bit arithmetic: 12 x count cannot wrap, so a huge count cannot pass as a short blob.
    if ((byteCount - headerSize) / entrySize < count) return false;
    openingBook.entries = bytes + headerSize;
    openingBook.count = static_cast<std::uint32_t>(count);
    return true;
}

std::uint32_t openingBookSize()
{
    return openingBook.count;
}

int openingBookMoves(const CheckersPosition& position, CheckersMove* moves, int* weights, int capacity)
{
    int count = 0;
    if (capacity <= 0) return 0;
    forEachBookMove(position, [&](const CheckersMove& move, int weight) {
        moves[count] = move;
        weights[count] = weight;
        return ++count < capacity;
    });
    return count;
}

bool openingBookPick(const CheckersPosition& position, std::uint64_t randomNumber, int window, CheckersMove& move,
                     int& weight)
{
    CheckersMove moves[pickLimit];
    int weights[pickLimit];
    const int count = openingBookMoves(position, moves, weights, pickLimit);
    if (count == 0) return false;

    // A negative window would leave no move with a share and nothing to divide by.
    const std::int64_t best = *std::max_element(weights, weights + count);
    const std::int64_t threshold = best - std::max(window, 0);
    std::uint64_t total = 0;
    for (int i = 0; i < count; ++i) {
        if (weights[i] >= threshold) total += static_cast<std::uint64_t>(weights[i] - threshold + 1);
    }
    std::int64_t left = static_cast<std::int64_t>(randomNumber % total);
    for (int i = 0; i < count; ++i) {
        if (weights[i] < threshold) continue;
        left -= weights[i] - threshold + 1;
        if (left < 0) {
            move = moves[i];
            weight = weights[i];
            return true;
        }
    }
    return false; // not reached: the shares add up to total
}
