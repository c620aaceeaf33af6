#include "core/checkers_text.h"

#include <algorithm>
#include <bit>

#include "core/checkers_movegen.h"

namespace {
char charAt(std::string_view text, std::size_t i)
{
    return i < text.size() ? text[i] : '\0';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int sideOfLetter(char c)
{
    if (c == 'B' || c == 'b') return 0;
    if (c == 'W' || c == 'w') return 1;
    return -1;
}

bool endsList(char c)
{
    return c == '\0' || c == ' ' || c == '"' || c == '.' || c == ':';
}

// Saturates so that a long run of digits stays out of range instead of wrapping.
int readNumber(std::string_view text, std::size_t& i)
{
    int value = 0;
    while (isDigit(charAt(text, i))) {
        value = std::min(value * 10 + (text[i] - '0'), 1000);
        ++i;
    }
    return value;
}

// Squares first..last (PDN numbers, 1 <= first <= last <= 32) as a set.
std::uint32_t rangeSet(int first, int last)
{
    const std::uint32_t upTo = last == 32 ? 0xFFFFFFFFu : (1u << last) - 1u;
    return upTo & ~((1u << (first - 1)) - 1u);
}

// Appends text to a bounded buffer, keeping one byte for the terminating NUL.
struct TextSink {
    char* buffer;
    std::size_t size;
    std::size_t length = 0;

    void put(char c)
    {
        if (length + 1 < size) buffer[length++] = c;
    }
    void putNumber(int value)
    {
        if (value >= 10) put(static_cast<char>('0' + value / 10));
        put(static_cast<char>('0' + value % 10));
    }
    void finish()
    {
        if (size > 0) buffer[length] = '\0';
    }
};

void writeSquares(TextSink& sink, std::uint32_t set, std::uint32_t kings)
{
    bool first = true;
    for (; set != 0; set &= set - 1) {
        const int square = std::countr_zero(set);
        if (!first) sink.put(',');
        first = false;
        if ((kings >> square) & 1u) sink.put('K');
        sink.putNumber(square + 1);
    }
}

void writeMoveText(const CheckersMove& move, const CapturePath* path, bool full, char* buffer, std::size_t size)
{
    TextSink sink{buffer, size};
    sink.putNumber(move.from + 1);
    if (move.captured == 0) {
        sink.put('-');
        sink.putNumber(move.to + 1);
    } else if (full && path != nullptr && path->count >= 2) {
        for (int i = 0; i < path->count && i < 16; ++i) {
            sink.put('x');
            sink.putNumber(path->squares[i] + 1);
        }
    } else {
        sink.put('x');
        sink.putNumber(move.to + 1);
    }
    sink.finish();
}
} // namespace

bool checkersParseFen(CheckersPosition& position, std::string_view text)
{
    text = text.substr(0, text.find('\0')); // a NUL ends the text as it would a C string
    std::size_t i = 0;
    while (charAt(text, i) == ' ' || charAt(text, i) == '"') ++i;
    const int sideToMove = sideOfLetter(charAt(text, i));
    if (sideToMove < 0) return false;
    ++i;

    std::uint32_t pieces[2] = {0, 0};
    std::uint32_t kings = 0;
    for (;;) {
        while (i < text.size() && text[i] != ':') ++i;
        if (i >= text.size()) break;
        const int listSide = sideOfLetter(charAt(text, i + 1));
        if (listSide < 0) return false;
        i += 2;
        for (;;) {
            const char c = charAt(text, i);
            if (endsList(c)) break; // a ':' here is found at once by the scan above
            if (c == ',') ++i;

            bool king = false;
            if (charAt(text, i) == 'K' || charAt(text, i) == 'k') {
                king = true;
                ++i;
            }
            if (!isDigit(charAt(text, i))) return false;
            const int first = readNumber(text, i);
            int last = first;
            if (charAt(text, i) == '-') {
                ++i;
                if (!isDigit(charAt(text, i))) return false;
                last = readNumber(text, i);
            }
            if (first < 1 || last > 32 || last < first) return false;
            const std::uint32_t squares = rangeSet(first, last);
            pieces[listSide] |= squares;
            if (king) kings |= squares;
        }
    }
    if ((pieces[0] & pieces[1]) != 0) return false;

    CheckersPosition read;
    read.pieces[0] = pieces[0];
    read.pieces[1] = pieces[1];
    read.kings = kings;
    read.sideToMove = sideToMove;
    read.hash = checkersHash(read);
    position = read;
    return true;
}

void checkersWriteFen(const CheckersPosition& position, char* buffer, std::size_t size)
{
    TextSink sink{buffer, size};
    sink.put(position.sideToMove == 0 ? 'B' : 'W');
    sink.put(':');
    sink.put('W');
    writeSquares(sink, position.pieces[1], position.kings);
    sink.put(':');
    sink.put('B');
    writeSquares(sink, position.pieces[0], position.kings);
    sink.finish();
}

void checkersMoveText(const CheckersMove& move, const CapturePath* path, char* buffer, std::size_t size)
{
    writeMoveText(move, path, true, buffer, size);
}

bool checkersParseMove(const CheckersPosition& position, std::string_view text, CheckersMove& move)
{
    CheckersMove moves[checkersMaxMoves];
    CapturePath paths[checkersMaxMoves];
    const int count = checkersGenerateMoves(position, moves, paths);
    char written[100];
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            writeMoveText(moves[i], &paths[i], pass == 0, written, sizeof written);
            if (text == written) {
                move = moves[i];
                return true;
            }
        }
    }
    return false;
}
