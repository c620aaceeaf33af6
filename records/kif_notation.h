// The KIF's characters for squares and pieces, shared by its writer and reader.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/game_types.h"
#include "records/record_end.h"

// "１".."９" and "一".."九": the k-th entry (from 1) is at index k - 1.
extern const std::array<std::string_view, 9> kifFileDigits;
extern const std::array<std::string_view, 9> kifRankKanji;

// Unpromoted and promoted names in the order of "PLNSGBRK".
inline constexpr std::string_view kifPieceLetters = "PLNSGBRK";
extern const std::array<std::string_view, 8> kifPlainNames;
extern const std::array<std::string_view, 8> kifPromotedNames;

// A board diagram shows each piece in one character: the promoted lance, knight and silver
// have names of their own there.
extern const std::array<std::string_view, 8> kifDiagramPromotedNames;

// A word that stands in a move line in place of a move and ends the game, and how its result
// falls for the side to move at that line.
struct KifEnding {
    std::string_view word;
    EndingSide side;
    EndReason reason;
};
extern const std::array<KifEnding, 9> kifEndings;

// The count of a kind of piece in hand after its name: nothing for one, 二..九, 十, 十一..十八.
std::string kifCountText(std::size_t count);

// Index of the entry of the table that text starts with, -1 when none.
template <std::size_t N>
int kifPrefixIndex(std::string_view text, const std::array<std::string_view, N>& table)
{
    for (std::size_t i = 0; i < N; ++i)
        if (text.starts_with(table[i])) return static_cast<int>(i);
    return -1;
}
