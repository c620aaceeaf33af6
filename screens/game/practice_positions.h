// The built-in exercise positions: the lessons, and the endgame and tactic drills of each game.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/game_types.h"

// Practice kinds of the exercises that start from a built-in position.
inline constexpr std::int32_t endgamePractice = 6;
inline constexpr std::int32_t tacticPractice = 7;

struct LessonRow {
    GameKind gameKind = GameKind::Chess;
    std::string_view startText;
    std::int32_t miscTextId = 0; // the lesson's description
    std::int32_t practiceKind = 0;
};

// The rows of one game are contiguous: chess 0..5, checkers 6..9, shogi 10..13.
inline constexpr std::size_t lessonRowCount = 14;
extern const std::array<LessonRow, lessonRowCount> lessonTable;

// Indexed by GameKind.
extern const std::array<std::vector<std::string_view>, 3> endgamePositions;
extern const std::array<std::vector<std::string_view>, 3> tacticPositions;

// Lessons of the current game: how many (0 for none), the table row of its i-th lesson, and how
// many earlier rows belong to the row's own game.
std::int32_t lessonCount();
std::int32_t lessonRow(std::int32_t i);
std::int32_t lessonOrdinal(std::int32_t row);
// The lesson's place among the lessons of its own game, from 1.
std::int32_t lessonNumberInGame(std::int32_t lesson);
