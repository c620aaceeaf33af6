// The hand-written record files of tests/records/fixtures and what they hold.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/text_util.h"

inline std::string fixtureBytes(const std::string& name)
{
    return readWholeFile(std::filesystem::path(RECORD_FIXTURES) / name);
}

// game_utf8.kifu, game_sjis.kif and game.csa: the main line of one game.
inline const std::vector<std::string> fixtureGameMoves = {"c3c4", "g7g6", "b2h8+", "g9h8", "B@f5", "c9d8", "f5d7+", "d8d7"};

// custom_position.kif and custom_position.csa: a custom start and its moves.
inline const std::string fixtureCustomRoot = "4k4/9/9/9/9/9/9/9/+R3K3+L[Grpp] w - - 0 1";
inline const std::vector<std::string> fixtureCustomMoves = {"e1e2", "P@e5", "i1i2", "R@e8"};
