// One game played over Link, as the host holds it in liveGames. The host refers it; the
// joined computers only show and propose. The tournament journal keeps member-wise copies.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_types.h"

struct LiveGame {
    std::int32_t id = 0;                    // tournament game index, or the organiser's number
    GameKind kind = GameKind::Chess;
    std::array<std::int32_t, 2> players{-1, -1}; // tournament players of side 0 and 1; -1 friendly
    std::array<std::int32_t, 2> seats{0, 0};     // peer ids playing side 0 and 1
    GameResult result = GameResult::Running;
    EndReason endReason = endFromPosition;
    std::int32_t drawOffer = -1;            // the seat whose offer is pending, -1 none
    std::string startText;                  // empty for the standard start
    std::vector<std::string> moves;         // move ids from the start
    std::vector<std::string> positionKeys;  // chess: every position reached, for repetitions
    PositionState position;                 // the rules service's view of the current position
    std::uint8_t friendly = 0;
    std::array<std::int64_t, 2> clockMs{};  // as of the start of the current turn
    std::int64_t incrementMs = 0;
    std::int64_t byoyomiMs = 0;             // grace per move once the main time is used up
    std::uint64_t turnStartTick = 0;        // ms
    std::uint8_t clocksOn = 0;
    std::int32_t revision = 0;              // rises with every change of result, offer or moves
};
