#include "shell/game_state_colour.h"

#include "core/live_game.h"

namespace {
constexpr std::uint32_t checkColour = 0xFF5140;
constexpr std::uint32_t runningColour = 0xFF5A1A;
constexpr std::uint32_t drawColour = 0x91D1FF;
constexpr std::uint32_t winColour = 0x9BEA9A;
} // namespace

std::uint32_t gameStateColour()
{
    return gameStateColourOf(livePosition);
}

std::uint32_t gameStateColourOf(const PositionState& position)
{
    switch (position.result) {
    case GameResult::Running: return position.inCheck ? checkColour : runningColour;
    case GameResult::Draw: return drawColour;
    default: break;
    }
    const std::int32_t winner = static_cast<std::int32_t>(position.result) - 1;
    return gameMode == GameMode::PlayPersona && winner == aiSide ? checkColour : winColour;
}
