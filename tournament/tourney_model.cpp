#include "tournament/tourney_model.h"

#include <algorithm>

bool teamWithdrawn(const Tourney& tourney, std::int32_t team)
{
    return team >= 0 && team < static_cast<std::int32_t>(tourney.teams.size()) &&
           tourney.teams[static_cast<std::size_t>(team)].withdrawn != 0;
}

bool seatAbsent(const Tourney& tourney, std::int32_t game, int colour)
{
    const TourneyGame& g = tourney.games[static_cast<std::size_t>(game)];
    const std::int32_t player = seatPlayer(g, colour);
    if (player < 0 || player >= static_cast<std::int32_t>(tourney.players.size())) return true;
    if (tourney.players[static_cast<std::size_t>(player)].withdrawn) return true;
    if (!isTeamTourney(tourney) || g.bout < 0) return false;
    return teamWithdrawn(tourney, seatEntrant(tourney, g, colour));
}

std::int32_t seatEntrant(const Tourney& tourney, const TourneyGame& game, int colour)
{
    // White sits for the bout's side `swapped`, black for the other side.
    const Bout& bout = tourney.bouts[static_cast<std::size_t>(game.bout)];
    const int side = colour == 0 ? game.swapped : 1 - game.swapped;
    return side == 0 ? bout.entrantA : bout.entrantB;
}

TourneyResult effectiveResult(const Tourney& tourney, std::int32_t game)
{
    const TourneyResult stored = tourney.games[static_cast<std::size_t>(game)].result;
    if (stored != TourneyResult::None) return stored;
    const bool whiteAbsent = seatAbsent(tourney, game, 0);
    const bool blackAbsent = seatAbsent(tourney, game, 1);
    if (whiteAbsent && blackAbsent) return TourneyResult::DoubleForfeit;
    if (whiteAbsent) return TourneyResult::BlackWinsByForfeit;
    if (blackAbsent) return TourneyResult::WhiteWinsByForfeit;
    return TourneyResult::None;
}

float boardPoints(TourneyResult result, int colour)
{
    switch (result) {
    case TourneyResult::Draw:
        return 0.5F;
    case TourneyResult::WhiteWins:
    case TourneyResult::WhiteWinsByForfeit:
        return colour == 0 ? 1.0F : 0.0F;
    case TourneyResult::BlackWins:
    case TourneyResult::BlackWinsByForfeit:
        return colour == 1 ? 1.0F : 0.0F;
    default:
        return 0.0F;
    }
}

std::int32_t groupCount(const Tourney& tourney)
{
    std::int32_t count = 0;
    for (const Bout& bout : tourney.bouts) {
        if (bout.stage == BoutStage::Group) count = std::max(count, bout.group + 1);
    }
    return count;
}
